// Built for the build machine, not the target: writes the program's icon
// file from the window icon's own pixels, for the Windows resources.
#include <cstdio>

#include "app/host/icon.h"
#include "app/host/icon_file.h"

int main(int argc, char** argv) {
    if (argc != 2) return 2;
    const auto bytes = orvane::icon_file_bytes(orvane::make_window_icon(), orvane::kIconSize);
    std::FILE* f = std::fopen(argv[1], "wb");
    if (!f) return 1;
    const bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    return std::fclose(f) == 0 && ok ? 0 : 1;
}
