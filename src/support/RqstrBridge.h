// Requests passed between the parts of a window that do not know each other:
// a part answers through its bridge, and a broadcaster hands one request to
// every bridge on its list.
#pragma once

#include <string>

// A request; its name tells what is asked.
class TRequest {
public:
    explicit TRequest(std::string name = std::string()) : Name(std::move(name)) {}
    virtual ~TRequest() = default;
    std::string Name;
};

class BaseRequestorBridge {
public:
    explicit BaseRequestorBridge(std::string name = std::string()) : Name(std::move(name)) {}
    virtual ~BaseRequestorBridge() = default;
    virtual std::string GetName() const { return Name; }
    // Answers a request; the base answers nothing.
    virtual void HandleRequest(TRequest* Request) {}

    std::string Name;
};
