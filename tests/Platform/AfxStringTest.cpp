/*
 * Checks strings, runtime classes, rectangles and GDI wrappers against literal answers. Each test
 * builds its own objects, but within a test the steps often build on one another: the editing and
 * buffer tests keep changing one string, so an inserted step shifts the later answers. The tests
 * that convert Chinese text to or from bytes depend on the process's ANSI code page being 936.
 */
#include "Platform/Afx/Afx.h"

#include <gtest/gtest.h>

TEST(CStringW, FormatFollowsTheWideConventions)
{
    CString s;
    // Here %s takes wide text and %S narrow; the 64-bit value needs I64, as 1 << 40 does not fit
    // in 32 bits.
    s.Format(L"%s|%S|%d|%u|%I64u|%04X", L"宽", "narrow", -7, 4000000000u, 1ULL << 40, 0xBEEFu);
    EXPECT_STREQ(L"宽|narrow|-7|4000000000|1099511627776|BEEF", s);
    s.AppendFormat(L"+%c", L'好');
    EXPECT_STREQ(L"宽|narrow|-7|4000000000|1099511627776|BEEF+好", s);

    std::wstring big(3000, L'x');
    s.Format(L"[%s]", big.c_str());
    EXPECT_EQ(3002, s.GetLength());
}

TEST(CStringA, FormatFollowsTheNarrowConventions)
{
    CStringA s;
    s.Format("%s|%S|%I64d", "a", L"wide", -(1LL << 40));
    EXPECT_STREQ("a|wide|-1099511627776", s);
}

TEST(CString, ConvertsThroughTheAnsiCodePage)
{
    // The byte values below belong to this code page, so on another one the test stops here.
    ASSERT_EQ(936u, GetACP());
    CString wide(L"好友");
    CStringA narrow(wide);
    EXPECT_EQ(4, narrow.GetLength());
    EXPECT_EQ("\xBA\xC3\xD3\xD1", std::string(narrow.GetString()));
    CString back = narrow;
    EXPECT_EQ(wide, back);
    CString fromLiteral = "abc";
    EXPECT_STREQ(L"abc", fromLiteral);
}

TEST(CString, SearchAndSlices)
{
    CString s(L"Vorna提示: Vorna");
    EXPECT_EQ(0, s.Find(L"Vorna"));
    // The second word starts at 9: five letters, two Chinese characters, a colon and a space come
    // before it.
    EXPECT_EQ(9, s.Find(L"Vorna", 1));
    EXPECT_EQ(-1, s.Find(L"Vorna", 10));
    EXPECT_EQ(-1, s.Find(L"x", 100));
    EXPECT_EQ(5, s.Find(L'提'));
    EXPECT_EQ(13, s.ReverseFind(L'a'));
    EXPECT_EQ(7, s.FindOneOf(L": "));
    EXPECT_STREQ(L"Vorna", s.Left(5));
    EXPECT_STREQ(L"Vorna", s.Right(5));
    EXPECT_STREQ(L"提示", s.Mid(5, 2));
    EXPECT_STREQ(L"", s.Mid(50));
    EXPECT_STREQ(s, s.Left(100));
    EXPECT_STREQ(L"", s.Right(-1));
    EXPECT_STREQ(L"Vorn", s.SpanIncluding(L"Vorn"));
    EXPECT_STREQ(L"Vorna提示", s.SpanExcluding(L":"));
}

TEST(CString, EditsAnswerCountsAndLengths)
{
    CString s(L"a-b-c");
    // The inserted hyphens are not searched again, so two are replaced and four are then there to
    // remove.
    EXPECT_EQ(2, s.Replace(L"-", L"--"));
    EXPECT_STREQ(L"a--b--c", s);
    EXPECT_EQ(4, s.Remove(L'-'));
    EXPECT_STREQ(L"abc", s);
    EXPECT_EQ(4, s.Insert(1, L'X'));
    EXPECT_EQ(6, s.Insert(100, L"YZ"));
    EXPECT_STREQ(L"aXbcYZ", s);
    // Insert and Delete answer the new length: 6 less 2 is 4, and a start past the end deletes
    // nothing.
    EXPECT_EQ(4, s.Delete(1, 2));
    EXPECT_STREQ(L"acYZ", s);
    EXPECT_EQ(4, s.Delete(10));
    s = L"  \t padded \r\n";
    EXPECT_STREQ(L"padded", s.Trim());
    s = L"xxpadxx";
    EXPECT_STREQ(L"padxx", s.TrimLeft(L'x'));
    EXPECT_STREQ(L"PADXX", s.MakeUpper());
    EXPECT_EQ(0, s.CompareNoCase(L"padxx"));
}

TEST(CString, TokenizeWalksTheTokens)
{
    CString s(L";a;;bc;");
    int pos = 0;
    EXPECT_STREQ(L"a", s.Tokenize(L";", pos));
    EXPECT_STREQ(L"bc", s.Tokenize(L";", pos));
    // With only a separator left the token is empty and pos becomes -1, which can end a loop over
    // the tokens.
    EXPECT_STREQ(L"", s.Tokenize(L";", pos));
    EXPECT_EQ(-1, pos);
}

TEST(CString, BufferRoundTrip)
{
    CString s(L"old");
    wchar_t* p = s.GetBuffer(10);
    wcscpy(p, L"new text");
    // Without a count the length is measured up to the terminator, so the write must leave one
    // within the buffer.
    s.ReleaseBuffer();
    EXPECT_STREQ(L"new text", s);
    EXPECT_EQ(8, s.GetLength());
    p = s.GetBufferSetLength(3);
    s.ReleaseBuffer(2);
    EXPECT_STREQ(L"ne", s);
}

TEST(CString, ComparisonsAndConcatenation)
{
    CString a(L"a"), b(L"b");
    EXPECT_TRUE(a < b);
    EXPECT_TRUE(a == L"a");
    EXPECT_TRUE(L"b" == b);
    EXPECT_TRUE(a != b);
    EXPECT_STREQ(L"ab!", a + b + L'!');
    EXPECT_STREQ(L"xa", L"x" + a);
}

TEST(CString, AllocSysStringKeepsChinese)
{
    CStringA narrow("\xBA\xC3");
    BSTR b = narrow.AllocSysString();
    EXPECT_STREQ(L"好", b);
    SysFreeString(b);
}

namespace {
class CBaseThing : public CObject {
    DECLARE_DYNCREATE(CBaseThing)
};
class CDerivedThing : public CBaseThing {
    DECLARE_DYNCREATE(CDerivedThing)
};
IMPLEMENT_DYNCREATE(CBaseThing, CObject)
IMPLEMENT_DYNCREATE(CDerivedThing, CBaseThing)
} // namespace

TEST(CRuntimeClass, KnowsNamesBasesAndFactories)
{
    CDerivedThing derived;
    CObject* p = &derived;
    EXPECT_STREQ("CDerivedThing", p->GetRuntimeClass()->m_lpszClassName);
    EXPECT_TRUE(p->IsKindOf(RUNTIME_CLASS(CBaseThing)));
    EXPECT_TRUE(p->IsKindOf(RUNTIME_CLASS(CObject)));
    EXPECT_FALSE(p->IsKindOf(RUNTIME_CLASS(CWnd)));
    EXPECT_EQ(&derived, DYNAMIC_DOWNCAST(CBaseThing, p));
    EXPECT_EQ(nullptr, DYNAMIC_DOWNCAST(CDialog, p));

    EXPECT_EQ(RUNTIME_CLASS(CDerivedThing), CRuntimeClass::FromName("CDerivedThing"));
    EXPECT_EQ(RUNTIME_CLASS(CWnd), CRuntimeClass::FromName(L"CWnd"));
    // The object comes from the heap and belongs to the caller.
    CObject* pMade = CRuntimeClass::CreateObject("CDerivedThing");
    ASSERT_NE(nullptr, pMade);
    EXPECT_TRUE(pMade->IsKindOf(RUNTIME_CLASS(CDerivedThing)));
    delete pMade;
    EXPECT_EQ(nullptr, RUNTIME_CLASS(CDialog)->CreateObject());
}

TEST(CRect, ArithmeticAndTests)
{
    CRect r(10, 20, 110, 70);
    EXPECT_EQ(100, r.Width());
    EXPECT_EQ(50, r.Height());
    EXPECT_TRUE(r.PtInRect(CPoint(10, 20)));
    EXPECT_FALSE(r.PtInRect(CPoint(110, 20)));
    r.OffsetRect(CPoint(-10, -20));
    EXPECT_EQ(CRect(0, 0, 100, 50), r);
    // Left and top grow by 1 and 2, right and bottom shrink by 3 and 4, so 100 becomes 97 and 50
    // becomes 46.
    r.DeflateRect(1, 2, 3, 4);
    EXPECT_EQ(CRect(1, 2, 97, 46), r);
    EXPECT_EQ(CRect(5, 5, 10, 10), CRect(0, 0, 10, 10) & CRect(5, 5, 20, 20));
    EXPECT_EQ(CPoint(3, 4), CPoint(1, 1) + CSize(2, 3));
    // The low word must be read as signed, or -20 would come back as 65516.
    EXPECT_EQ(CPoint(-20, 5), CPoint(MAKELPARAM(-20, 5)));
}

TEST(CGdiObject, OwnsAndReleasesItsHandle)
{
    CBrush brush(RGB(1, 2, 3));
    HGDIOBJ h = brush.GetSafeHandle();
    ASSERT_NE(nullptr, h);
    CBrush* pTemp = CBrush::FromHandle(static_cast<HBRUSH>(h));
    EXPECT_EQ(pTemp, CBrush::FromHandle(static_cast<HBRUSH>(h)));
    // pTemp must not be used after this call, while brush still owns the handle.
    AfxDeleteTempObjects();
    LOGBRUSH lb{};
    EXPECT_EQ(static_cast<int>(sizeof(lb)), brush.GetLogBrush(&lb)) << "a temporary wrapper never deletes the handle";
    EXPECT_EQ(RGB(1, 2, 3), lb.lbColor);
    brush.DeleteObject();
    EXPECT_EQ(nullptr, brush.GetSafeHandle());
    CBrush* pNull = nullptr;
    EXPECT_EQ(nullptr, CGdiObject::GetSafeHandle(pNull));
}
