#include "platform/mapped_file.h"

#include <cstdint>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace orvane::platform {
namespace {

class Mapping final : public MappedFile {
public:
    Mapping(void* at, std::size_t size) : at_(at), size_(size) {
        bytes_ = {static_cast<const unsigned char*>(at), size};
    }
    ~Mapping() override { ::munmap(at_, size_); }

private:
    void* at_;
    std::size_t size_;
};

}  // namespace

std::unique_ptr<MappedFile> map_regular_file(const std::filesystem::path& path, std::size_t max_bytes) {
    // O_NONBLOCK: opening a FIFO would otherwise wait for a writer; its type
    // refuses it below.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) return nullptr;
    struct stat st {};
    void* at = MAP_FAILED;
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size > 0 &&
        static_cast<std::uint64_t>(st.st_size) <= max_bytes)
        at = ::mmap(nullptr, static_cast<std::size_t>(st.st_size), PROT_READ, MAP_PRIVATE, fd, 0);
    ::close(fd);  // the mapping keeps the file
    if (at == MAP_FAILED) return nullptr;
    return std::make_unique<Mapping>(at, static_cast<std::size_t>(st.st_size));
}

}  // namespace orvane::platform
