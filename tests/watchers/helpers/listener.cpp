// Usage: orvane_test_listener <file>
// Listens on one free port on 127.0.0.1 and on the same port on ::1 (or a
// free one when it is taken there), writes "<port4> <port6>\n" to <file>
// once listening, then sleeps until killed. Ends by itself after 60 s so a
// crashed test leaves nothing behind for long.
#ifdef _WIN32
#include <winsock2.h>
#include <ws2tcpip.h>
#include <windows.h>
using socket_t = SOCKET;
static void close_socket(socket_t s) { closesocket(s); }
static void sleep_seconds(unsigned s) { Sleep(s * 1000); }
#else
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>
using socket_t = int;
static const socket_t INVALID_SOCKET = -1;
static void close_socket(socket_t s) { close(s); }
static void sleep_seconds(unsigned s) { sleep(s); }
#endif

#include <cstdio>
#include <cstring>

static bool listen_on(int family, unsigned short port, unsigned short* bound) {
    socket_t fd = socket(family, SOCK_STREAM, 0);
    if (fd == INVALID_SOCKET) return false;
    int one = 1;
    // Windows lets a second socket take a port in use when SO_REUSEADDR is
    // set, so only here does it mean what it means on Linux: rebinding a
    // port left in TIME_WAIT.
#ifndef _WIN32
    setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
#endif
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
        setsockopt(fd, IPPROTO_IPV6, IPV6_V6ONLY, reinterpret_cast<const char*>(&one), sizeof one);
        len = sizeof *a;
    }
    if (bind(fd, reinterpret_cast<sockaddr*>(&ss), len) != 0 || listen(fd, 4) != 0) {
        close_socket(fd);
        return false;
    }
    len = sizeof ss;
    getsockname(fd, reinterpret_cast<sockaddr*>(&ss), &len);
    *bound = ntohs(family == AF_INET ? reinterpret_cast<sockaddr_in*>(&ss)->sin_port
                                     : reinterpret_cast<sockaddr_in6*>(&ss)->sin6_port);
    return true;  // left open until the process ends
}

int main(int argc, char** argv) {
    if (argc < 2) return 2;
#ifdef _WIN32
    WSADATA wsa;
    if (WSAStartup(MAKEWORD(2, 2), &wsa) != 0) return 3;
#endif
    unsigned short p4 = 0, p6 = 0;
    if (!listen_on(AF_INET, 0, &p4)) return 3;
    if (!listen_on(AF_INET6, p4, &p6) && !listen_on(AF_INET6, 0, &p6)) p6 = 0;
    char tmp[4096];
    std::snprintf(tmp, sizeof tmp, "%s.tmp", argv[1]);
    FILE* f = std::fopen(tmp, "w");
    if (!f) return 4;
    std::fprintf(f, "%u %u\n", p4, p6);
    std::fclose(f);
    std::rename(tmp, argv[1]);
    sleep_seconds(60);
    return 0;
}
