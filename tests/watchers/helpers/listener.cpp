// Usage: orvane_test_listener <file>
// Listens on one free port on 127.0.0.1 and on the same port on ::1 (or a
// free one when it is taken there), writes "<port4> <port6>\n" to <file>
// once listening, then sleeps until killed. Ends by itself after 60 s so a
// crashed test leaves nothing behind for long.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>

static int listen_on(int family, unsigned short port, unsigned short* bound) {
    int fd = socket(family, SOCK_STREAM, 0);
    if (fd < 0) return -1;
    int one = 1;
    setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    sockaddr_storage ss{};
    socklen_t len;
    if (family == AF_INET) {
        auto* a = reinterpret_cast<sockaddr_in*>(&ss);
        a->sin_family = AF_INET;
        a->sin_port = htons(port);
        a->sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        len = sizeof *a;
    } else {
        auto* a = reinterpret_cast<sockaddr_in6*>(&ss);
        a->sin6_family = AF_INET6;
        a->sin6_port = htons(port);
        a->sin6_addr = in6addr_loopback;
        setsockopt(fd, IPPROTO_IPV6, IPV6_V6ONLY, &one, sizeof one);
        len = sizeof *a;
    }
    if (bind(fd, reinterpret_cast<sockaddr*>(&ss), len) != 0 || listen(fd, 4) != 0) {
        close(fd);
        return -1;
    }
    len = sizeof ss;
    getsockname(fd, reinterpret_cast<sockaddr*>(&ss), &len);
    *bound = ntohs(family == AF_INET ? reinterpret_cast<sockaddr_in*>(&ss)->sin_port
                                     : reinterpret_cast<sockaddr_in6*>(&ss)->sin6_port);
    return fd;
}

int main(int argc, char** argv) {
    if (argc < 2) return 2;
    unsigned short p4 = 0, p6 = 0;
    if (listen_on(AF_INET, 0, &p4) < 0) return 3;
    if (listen_on(AF_INET6, p4, &p6) < 0 && listen_on(AF_INET6, 0, &p6) < 0) p6 = 0;
    char tmp[4096];
    std::snprintf(tmp, sizeof tmp, "%s.tmp", argv[1]);
    FILE* f = std::fopen(tmp, "w");
    if (!f) return 4;
    std::fprintf(f, "%u %u\n", p4, p6);
    std::fclose(f);
    std::rename(tmp, argv[1]);
    sleep(60);
    return 0;
}
