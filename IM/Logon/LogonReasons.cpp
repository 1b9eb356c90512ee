/*
 * Turns a numeric logon result into the text shown to the user, and tells which results count as
 * retried. Two tables are indexed directly by the code, the second one after its base of 100 is
 * taken off.
 */
#include "IM/Logon/LogonReasons.h"

#include <iterator>

namespace {
// The position is the code, so an entry may not be moved or dropped: index 4 must stay the text
// for LOGON_REASON_WRONG_PASSWORD.
const wchar_t* const kServerReasons[] = {
    L"服务器内部错误",
    L"版本错误。请尝试关闭所有Vorna客户端再进行更新，或下载最新客户端",
    L"服务器内部错误。UUID登录方式没有实现",
    L"数据库出错",
    L"帐号密码错误",
    L"修改密码成功",
    L"帐号正在被使用中",
    L"帐号被封",
    L"服务器维护中，请稍后登录",
    L"用户已满，请选择另一组服务器",
    L"帐号已经存在",
    L"注册帐号成功",
    L"角色名重复",
    L"用户档案不存在",
    L"用户名重复",
    L"服务器繁忙",
    L"计费失败",
    L"图形验证码输入错误",
    L"帐号被锁定",
    L"帐号待激活",
    L"新帐号不允许登入旧的游戏区",
    L"登录UUID错误：您的帐号绑定的并非当前电脑",
    L"角色已登录战区,不允许创建角色",
    L"跨区登录验证失败",
    L"登录矩阵卡密码错误",
    L"需要输入矩阵卡密码",
    L"矩阵卡被锁（六个小时后解锁）",
    L"与矩阵卡验证服务器失去连接,无法进行矩阵卡验证",
    L"旧帐号不允许登录新区",
    L"图形验证连续错误,角色被锁定",
    L"密保密码错误",
    L"与密保服务器失去连接",
    L"该MAC地址已经被锁定",
};

const wchar_t* const kClientReasons[] = {
    L"登录成功",
    L"由于长时间未登录或网络环境发生了变化，请您手动输入密码进入",
    L"版本号错误，服务器拒绝登录",
    L"网关服务器异常",
    L"未知错误",
    L"连接登录服务器失败",
    L"连接验证服务器失败",
    L"登录超时",
    L"服务器人数已满。\n测试阶段开放的服务器资源有限。\n建议您选择其它时间再尝试,敬请谅解",
};

const unsigned kClientReasonBase = 100;
} // namespace

std::wstring GetLogonFailReasonText(unsigned nReason)
{
    if (nReason < std::size(kServerReasons))
        return kServerReasons[nReason];
    // 107 - 100 gives index 7, the timeout text; 33 to 99 and anything above 108 fall through to
    // the empty string.
    if (nReason >= kClientReasonBase && nReason - kClientReasonBase < std::size(kClientReasons))
        return kClientReasons[nReason - kClientReasonBase];
    return std::wstring();
}

bool IsRetriedLogonFailure(unsigned nReason)
{
    switch (nReason) {
    case 100:
    case 103:
    case 106:
    case 107:
    case 108:
        return true;
    default:
        return false;
    }
}
