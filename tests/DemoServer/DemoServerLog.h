#pragma once
// The lines a demo server logs, kept for a test that reads them on its own
// thread while the server's thread writes them.
#include "DemoServer/DemoServer.h"

#include <mutex>
#include <string>
#include <vector>

class CDemoServerLog {
public:
    CDemoServer::LogSink Sink()
    {
        return [this](const std::string& line) {
            std::lock_guard<std::mutex> guard(m_mutex);
            m_lines.push_back(line);
        };
    }
    std::vector<std::string> Lines() const
    {
        std::lock_guard<std::mutex> guard(m_mutex);
        return m_lines;
    }

private:
    mutable std::mutex m_mutex;
    std::vector<std::string> m_lines;
};
