#pragma once
// The parsers of received commands: one per category, stateless, run on the
// UI thread by the dispatcher.
#include "IMLib/Protocol/NullUserCmd.h"

class CNetCommandParser {
public:
    CNetCommandParser() = default;
    virtual ~CNetCommandParser() = default;
    CNetCommandParser(const CNetCommandParser&) = delete;
    CNetCommandParser& operator=(const CNetCommandParser&) = delete;

    // Switches on para; true when the command was handled. nLen counts the
    // bytes received, which may exceed the record by its padding. Read the
    // bytes only through CRecordReader.
    virtual bool ParaseCommand(const stNullUserCmd* pCmd, unsigned nLen) { return false; }
};

class IParserManager {
public:
    virtual ~IParserManager() = default;
    virtual bool ParaseCommand(const stNullUserCmd* pCmd, unsigned nLen) = 0;
};
