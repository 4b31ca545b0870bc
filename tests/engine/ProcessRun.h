// Runs a program as a process with a given standard input, capturing its output, error output
// and exit code (a program found on PATH when its name holds no '/').
#pragma once

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <string>
#include <vector>

#include "Fixtures.h"

extern char** environ;

namespace fixtures {

struct RunResult {
    int exitCode = -1;  // -1 when it did not start or did not exit by itself
    std::string out;
    std::string err;
};

// extraEnvironment: "NAME=VALUE" entries put before the inherited ones, which they override.
inline RunResult RunProcess(const std::string& program, const std::vector<std::string>& args,
                            const std::string& input, const TempDir& dir,
                            const std::vector<std::string>& extraEnvironment = {}) {
    const std::string in = dir.File("stdin"), out = dir.File("stdout"), err = dir.File("stderr");
    WriteBytes(in, input);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, in.c_str(), O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_addopen(&actions, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    std::vector<std::string> copies{program};
    copies.insert(copies.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (std::string& arg : copies) argv.push_back(arg.data());
    argv.push_back(nullptr);
    std::vector<std::string> environment(extraEnvironment);
    std::vector<char*> envp;
    for (std::string& entry : environment) envp.push_back(entry.data());
    for (char** entry = environ; *entry != nullptr; ++entry) envp.push_back(*entry);
    envp.push_back(nullptr);
    pid_t pid = 0;
    RunResult result;
    const int spawned =
        posix_spawnp(&pid, program.c_str(), &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) return result;
    int status = 0;
    waitpid(pid, &status, 0);
    result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    result.out = ReadBytes(out);
    result.err = ReadBytes(err);
    return result;
}

}  // namespace fixtures
