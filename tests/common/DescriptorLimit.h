// While alive, this process may open only a given number of files more: its
// limit of open files is set just above the lowest descriptor numbers still
// free, however many the test program, the sanitizer and Qt hold.
//
// The sanitizer checks a virtual call on an object whose type it meets for
// the first time through a pipe, which needs two descriptors: under a limit a
// test makes only calls it made once before (a load it ran without the
// limit), and reads an error's text once the limit is gone (ErrorTextWith).
#pragma once

#include <cerrno>
#include <exception>
#include <fcntl.h>
#include <string>
#include <sys/resource.h>

class DescriptorLimit {
public:
    explicit DescriptorLimit(int free)
    {
        ::getrlimit(RLIMIT_NOFILE, &m_old);
        // A new descriptor takes the lowest free number below the limit: the
        // limit goes at the free number after the first `free` ones.
        int fd = 0;
        for (int seen = 0;; ++fd)
            if (::fcntl(fd, F_GETFD) == -1 && errno == EBADF && seen++ == free)
                break;
        rlimit limit = m_old;
        limit.rlim_cur = static_cast<rlim_t>(fd);
        m_set = ::setrlimit(RLIMIT_NOFILE, &limit) == 0;
    }
    ~DescriptorLimit() { ::setrlimit(RLIMIT_NOFILE, &m_old); }
    DescriptorLimit(const DescriptorLimit&) = delete;
    DescriptorLimit& operator=(const DescriptorLimit&) = delete;

    bool Set() const { return m_set; }

private:
    rlimit m_old{};
    bool m_set = false;
};

// Runs `step` with `free` descriptors free; the text of what it raised, or
// "none", read once the limit is gone.
template <class Step>
std::string ErrorTextWith(int free, Step&& step)
{
    std::exception_ptr raised;
    {
        DescriptorLimit limit(free);
        if (!limit.Set())
            return "no limit set";
        try {
            step();
        } catch (...) {
            raised = std::current_exception();
        }
    }
    if (!raised)
        return "none";
    try {
        std::rethrow_exception(raised);
    } catch (const std::exception& e) {
        return e.what();
    } catch (...) {
        return "not a std::exception";
    }
}
