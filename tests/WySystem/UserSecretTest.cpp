// Secrets kept on disk, protected for the Windows user who saved them.
#include "WySystem/UserSecret.h"

#include <gtest/gtest.h>

#include <string>

TEST(UserSecret, OnlyItsOwnProtectedFormGivesTheSecretBack)
{
    const std::string kSecret = "4000000000";
    const std::string sealed = appProtectForUser(kSecret);
    ASSERT_FALSE(sealed.empty());
    EXPECT_EQ(std::string::npos, sealed.find(kSecret));
    EXPECT_EQ(std::string::npos, sealed.find_first_not_of("0123456789ABCDEF"));
    std::string secret;
    ASSERT_TRUE(appUnprotectForUser(sealed, secret));
    EXPECT_EQ(kSecret, secret);

    // A text that is not a protected form: the secret as it is, others.
    for (const std::string& text : {std::string("4000000000"), std::string("XYZ"), sealed.substr(1), std::string()}) {
        EXPECT_FALSE(appUnprotectForUser(text, secret)) << text;
        EXPECT_TRUE(secret.empty());
    }
    EXPECT_EQ("", appProtectForUser(""));
}
