#pragma once
// The named text lists of "data\StrParser.xml" (zodiac signs, star signs,
// languages) that the profile pages show. The lists come with the search
// and information subsystem; start-up already asks for them once, in its
// fixed place.
class CStrParseHelper {
public:
    static void Init() {}
};
