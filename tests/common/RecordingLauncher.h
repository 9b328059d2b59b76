// A launcher that starts nothing: it keeps each request and answers with the
// results set beforehand, an opened file's at once.
#pragma once

#include "platform/launcher.h"

#include <string>
#include <vector>

class RecordingLauncher : public ILauncher {
public:
    struct Request {
        // Empty for a file opened with its default program.
        std::string Program;
        // The arguments, or the one file opened with its default program.
        std::vector<std::string> Arguments;
    };

    bool StartProgram(const std::string& program, const std::vector<std::string>& arguments) override
    {
        Requests.push_back({program, arguments});
        return StartResult;
    }

    void OpenWithDefaultProgram(const std::string& fileName, TOpenDone whenDone) override
    {
        Requests.push_back({std::string(), {fileName}});
        if (whenDone)
            whenDone(OpenResult);
    }

    std::vector<Request> Requests;
    bool StartResult = true;
    bool OpenResult = true;
};
