#pragma once
// Every failure ends the run: it is raised where it is found, travels as a
// RunFailure exception and is reported once, at the top of the program.
//
// A report's text is output, byte for byte, like everything else the program
// writes. Some fixed texts begin with or are a name of their own ("isMemOp:
// ...", "isOriginalInsn", "doFile: ...", "numberFrom: ...", "useAnnot on
// ...", the function `useIncAnns' of an unhandled case): such a name is the
// report's wording, not a reference to a function of this program, and stays
// as it is when the code around it is renamed. Each of these texts is marked
// "Fixed output text" where it is raised.
#include <source_location>
#include <string>
#include <string_view>

namespace pellork {

class RunFailure {
public:
    explicit RunFailure(std::string message) : message_(std::move(message)) {}
    // The complete text that follows the "\nFail: " header on standard error.
    const std::string& message() const { return message_; }

private:
    std::string message_;
};

// Input the program cannot read.
[[noreturn]] void bad(std::string_view text);
// An instruction or operand form outside what the program handles.
[[noreturn]] void incomplete(std::string_view text);
// A broken internal assumption.
[[noreturn]] void internal(std::string_view text);
// A value reached a function in a form it has no case for; the report names
// our own source position and the function.
[[noreturn]] void unhandledCase(std::string_view function,
                                std::source_location where = std::source_location::current());
// A standard operation applied outside its domain: its one-line description.
[[noreturn]] void operationFailure(std::string_view description);
// A file could not be opened or read: the operation, the path and the system's reason.
[[noreturn]] void ioFailure(std::string_view operation, std::string_view path, int errnum);

// The message texts the reporters raise, for tests and for deferred failures.
RunFailure badFailure(std::string_view text);
RunFailure incompleteFailure(std::string_view text);
RunFailure internalFailure(std::string_view text);

// The one top-level handler: flushes standard output through `flushStdout`,
// writes "\nFail: ", the message and "\n" to standard error, returns status 1.
int reportFailure(const RunFailure& failure, void (*flushStdout)(), int errFd = 2);

}  // namespace pellork
