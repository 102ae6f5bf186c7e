// The pseudo-console layer: a console of a given size and one program
// started on it, with the console as its terminal (a pseudo-terminal's slave
// side on Linux, a ConPTY on Windows). No handle of a console is inherited by
// a program started later, so none keeps another tab's console open.
//
// The output of a console ends (read returns 0) once its program has exited
// and what it wrote has been drained, even when a background process it left
// behind still holds the console open; it also ends when the master side is
// released.
#pragma once
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/process.h"

namespace orvane::platform {

struct PtySize {
    std::uint16_t rows = 30;
    std::uint16_t cols = 120;
};

// What to start on the slave side. The environment starts from this
// process's own; `env` changes are applied in order, names compared as the
// system compares them (exactly on Linux, without regard to case on Windows).
struct PtyCommand {
    std::string program;  // found with find_program when it holds no slash
    std::vector<std::string> args;
    std::vector<EnvChange> env;
    std::optional<std::string> cwd;  // absent: the user's home folder

    explicit PtyCommand(std::string prog) : program(std::move(prog)) {}
    void arg(std::string a) { args.push_back(std::move(a)); }
    void env_set(std::string name, std::string value) { env.push_back({std::move(name), std::move(value)}); }
    void env_remove(std::string name) { env.push_back({std::move(name), std::nullopt}); }
    void set_cwd(std::string folder) { cwd = std::move(folder); }
};

struct PtyState;      // the console shared by its master, reader and writer
struct PtySlaveEnd;   // the console's side a program is started on
struct ChildState;    // the started program

// The output of the console. One reader per console; read blocks.
class PtyReader {
public:
    explicit PtyReader(std::shared_ptr<PtyState> s) : s_(std::move(s)) {}
    ~PtyReader();
    PtyReader(const PtyReader&) = delete;
    PtyReader& operator=(const PtyReader&) = delete;
    // Bytes read (> 0); 0 once the output has ended; -1 on a read error.
    long read(char* buf, std::size_t len);

private:
    std::shared_ptr<PtyState> s_;
    bool ended_ = false;
    std::optional<std::chrono::steady_clock::time_point> drain_until_;
};

// The input of the console.
class PtyWriter {
public:
    explicit PtyWriter(std::shared_ptr<PtyState> s) : s_(std::move(s)) {}
    PtyWriter(const PtyWriter&) = delete;
    PtyWriter& operator=(const PtyWriter&) = delete;
    // Writes every byte (retrying short writes); false on error.
    bool write_all(const char* data, std::size_t len);
    // Writes go straight to the terminal; kept for the writer thread's shape.
    bool flush() { return true; }

private:
    std::shared_ptr<PtyState> s_;
};

// The program started on the slave side.
class PtyChild {
public:
    explicit PtyChild(std::shared_ptr<ChildState> s) : s_(std::move(s)) {}
    ~PtyChild();
    PtyChild(const PtyChild&) = delete;
    PtyChild& operator=(const PtyChild&) = delete;
    std::optional<std::uint32_t> pid() const;
    // The program's start time as process_start_time gives it, read while
    // its id could not yet have been reused; lets a later process-tree kill
    // tell a reused id apart.
    std::optional<std::uint64_t> start_time() const;
    // Once the program has ended: its exit code as the system's shell
    // reports it. Where signals end programs, 128 plus the number of the
    // signal; on Windows the 32-bit code read as signed, so a failure
    // status such as 0xC0000135 is negative. Absent while it runs or when
    // its status could not be collected.
    std::optional<int> exit_status();
    // Kills the program alone, not what it started; false when it had
    // already ended.
    bool kill();

private:
    std::shared_ptr<ChildState> s_;
};

// The master side. Releasing it ends the console's output for its reader.
class PtyMaster {
public:
    explicit PtyMaster(std::shared_ptr<PtyState> s) : s_(std::move(s)) {}
    ~PtyMaster();
    PtyMaster(const PtyMaster&) = delete;
    PtyMaster& operator=(const PtyMaster&) = delete;
    bool resize(PtySize size);
    std::optional<PtySize> size() const;
    // The output reader; a second reader is an error.
    std::unique_ptr<PtyReader> take_reader(std::string& error);
    // The input writer; it can be taken once.
    std::unique_ptr<PtyWriter> take_writer(std::string& error);

private:
    std::shared_ptr<PtyState> s_;
    bool reader_taken_ = false;
    bool writer_taken_ = false;
};

// The slave side, until a program is started on it.
class PtySlave {
public:
    PtySlave(std::unique_ptr<PtySlaveEnd> end, std::shared_ptr<PtyState> s);
    ~PtySlave();
    PtySlave(const PtySlave&) = delete;
    PtySlave& operator=(const PtySlave&) = delete;
    // Starts the command; the child reports its own start errors (exec, start
    // folder) here. The slave may be released right after.
    std::unique_ptr<PtyChild> spawn(const PtyCommand& cmd, std::string& error);

private:
    std::unique_ptr<PtySlaveEnd> end_;
    std::shared_ptr<PtyState> s_;
};

struct PtyPair {
    std::unique_ptr<PtyMaster> master;
    std::unique_ptr<PtySlave> slave;
};

// Opens a console pair; absent with `error` set on failure.
std::optional<PtyPair> open_pty(PtySize size, std::string& error);

}  // namespace orvane::platform
