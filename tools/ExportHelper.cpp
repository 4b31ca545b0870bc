/*
 * Hands an export to a separate program: the constructor starts it with its standard input on a
 * pipe, and Begin, Row and Finish turn the rows into text records that go down that pipe. The
 * records gather in one string, which Send writes out in blocks. Begin comes first, then the rows,
 * then Finish, which closes the pipe, waits for the child and turns its exit status into a plain
 * return or a TExportError. An object destroyed earlier closes the pipe without the closing F
 * record.
 */
#include "ExportHelper.h"

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include "Text.h"

extern char** environ;

namespace exporting {

namespace {

// Asks the kernel for the running program's path, so the result does not depend on the working
// directory or PATH: /usr/bin/tool gives /usr/bin. Empty when the link cannot be read.
std::string ExecutableFolder() {
    char path[4096];
    const ssize_t length = readlink("/proc/self/exe", path, sizeof path - 1);
    if (length <= 0) return {};
    // readlink does not end the path with a zero byte, so the length it returned bounds the
    // string.
    const std::string exe(path, static_cast<size_t>(length));
    const size_t slash = exe.rfind('/');
    return slash == std::string::npos ? std::string() : exe.substr(0, slash);
}

class HelperExporter : public TRowExporter {
public:
    HelperExporter(TExportFormat format, const std::string& fileName,
                   const TExportLookOptions& look) {
        std::string formatName;
        for (const TExportFormatName& known : ExportFormats)
            if (known.Format == format) formatName = known.Name;
        // A helper that stops early must not end this process by SIGPIPE: its own message says
        // why, and the write's EPIPE ends the stream.
        std::signal(SIGPIPE, SIG_IGN);
        // An option not given is passed as an empty argument, so that each value keeps its place
        // on the helper's command line.
        std::vector<std::string> args{kExportHelperName, formatName, fileName,
                                      look.FontFamily.value_or(""),
                                      look.FontSize ? std::to_string(*look.FontSize) : "",
                                      look.Background.value_or("")};
        // The pointers lead into the strings of args, which must stay unchanged until posix_spawn
        // has been called.
        std::vector<char*> argv;
        for (std::string& arg : args) argv.push_back(arg.data());
        argv.push_back(nullptr);

        const std::string folder = ExecutableFolder();
        const std::string candidates[] = {
            folder + "/" + kExportHelperName,
            folder + "/" GLYFOR_HELPER_FROM_BIN "/" + kExportHelperName};
        int pipeEnds[2];
        // With O_CLOEXEC the child does not inherit the write end; holding it, the child would
        // never see its own input end. The copy that dup2 makes on standard input does not carry
        // the flag and stays open.
        if (pipe2(pipeEnds, O_CLOEXEC) != 0)
            throw TExportError(std::string("Cannot start the export: ") + std::strerror(errno) +
                               ".");
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, pipeEnds[0], STDIN_FILENO);
        // What the message says when neither candidate is executable; a failed start replaces it
        // with its own error.
        int error = ENOENT;
        for (const std::string& candidate : candidates) {
            if (access(candidate.c_str(), X_OK) != 0) continue;
            error = posix_spawn(&child_, candidate.c_str(), &actions, nullptr, argv.data(),
                                environ);
            if (error == 0) {
                helper_ = candidate;
                break;
            }
        }
        posix_spawn_file_actions_destroy(&actions);
        // Were the read end kept open here, a write after the helper's death would fill the pipe
        // and block instead of failing with EPIPE.
        close(pipeEnds[0]);
        // No destructor runs for an object whose constructor throws, so the write end is closed by
        // hand.
        if (helper_.empty()) {
            close(pipeEnds[1]);
            throw TExportError("--export " + formatName + " needs the helper " +
                               kExportHelperName + ", which cannot be started (looked for " +
                               candidates[0] + " and " + candidates[1] + ": " +
                               std::strerror(error) + ").");
        }
        stream_ = pipeEnds[1];
    }
    ~HelperExporter() override {
        // Not finished: the helper sees the stream end without F and leaves the file alone.
        if (stream_ >= 0) close(stream_);
        // The stream must be closed first: the helper reads until its input ends, and this wait
        // lasts until the helper does.
        if (child_ > 0) waitpid(child_, nullptr, 0);
    }
    void Begin(const TExportShape& shape) override {
        bytes_ = "B " + std::to_string(shape.Rows) + ' ' + std::to_string(shape.Columns) + ' ' +
                 std::to_string(shape.Colours.size()) + '\n';
        for (const lettering::TRGB& rgb : shape.Colours) AppendColour(rgb);
        Send(false);
    }
    // Sends "R bytes runs", a line for each run, then the text. The text's length counts UTF-8
    // bytes, since the reader takes it as bytes, while the runs count characters: "é" in one
    // colour gives "R 2 1", then a run "0 1" with its colour.
    void Row(std::u32string_view text, const std::vector<lettering::TColourRun>& runs) override {
        utf8_.clear();
        char bytes[4];
        for (char32_t c : text) utf8_.append(bytes, lettering::PutUtf8(c, bytes));
        bytes_ += "R " + std::to_string(utf8_.size()) + ' ' + std::to_string(runs.size()) + '\n';
        for (const lettering::TColourRun& run : runs) {
            bytes_ += std::to_string(run.Start) + ' ' + std::to_string(run.Length) + ' ';
            AppendColour(run.Color);
        }
        bytes_ += utf8_;
        bytes_ += '\n';
        Send(false);
    }
    void Finish() override {
        bytes_ += "F\n";
        Send(true);
        close(stream_);
        stream_ = -1;
        int status = 0;
        while (waitpid(child_, &status, 0) < 0 && errno == EINTR) {
        }
        // The child is reaped; at 0 the destructor does not wait for it again.
        child_ = 0;
        if (WIFEXITED(status) && WEXITSTATUS(status) == 0) return;
        if (WIFEXITED(status)) throw TExportError("");  // the helper has said why
        throw TExportError("The export helper " + helper_ + " stopped (signal " +
                           std::to_string(WTERMSIG(status)) + ").");
    }

private:
    void AppendColour(const lettering::TRGB& rgb) {
        bytes_ += std::to_string(rgb.Red) + ' ' + std::to_string(rgb.Green) + ' ' +
                  std::to_string(rgb.Blue) + '\n';
    }
    // Written in blocks of 64 KiB; a helper gone away ends the stream, and Finish reports it.
    void Send(bool always) {
        if (!always && bytes_.size() < (1u << 16)) return;
        size_t done = 0;
        // write may take part of the block, so done moves on by what was taken. Once broken_ is
        // set, later blocks are dropped unsent.
        while (!broken_ && done < bytes_.size()) {
            const ssize_t n = write(stream_, bytes_.data() + done, bytes_.size() - done);
            if (n < 0 && errno == EINTR) continue;
            if (n < 0) broken_ = true;
            else done += static_cast<size_t>(n);
        }
        bytes_.clear();
    }
    pid_t child_ = 0;
    // -1 before the helper has started and after Finish, which tells the destructor that nothing
    // is left to close.
    int stream_ = -1;
    bool broken_ = false;
    std::string helper_;
    std::string bytes_;
    std::string utf8_;
};

}  // namespace

std::unique_ptr<TRowExporter> StartExportHelper(TExportFormat format, const std::string& fileName,
                                                const TExportLookOptions& look) {
    return std::make_unique<HelperExporter>(format, fileName, look);
}

}  // namespace exporting
