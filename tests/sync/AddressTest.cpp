// Server addresses: where a port is taken from, and what is refused.
#include "sync/ServerAddress.h"

#include <gtest/gtest.h>

using quorvel::sync::parseServerAddress;
using quorvel::sync::ServerEndpoint;

// A port is split off when the text holds a single colon or the address stands in brackets.
// "2001:db8::8:123" has more colons and no brackets, so its last group stays in the host and the
// port is the 123 passed in. Outer spaces are dropped, and "00123" reads as 123.
TEST(ServerAddress, PortOnlyFromOneColonOrBrackets)
{
    const struct {
        const char *text;
        const char *host;
        quint16 port;
    } cases[] = {
        {"time.example.org", "time.example.org", 123},
        {"127.0.0.1:12345", "127.0.0.1", 12345},
        {"  host:99 ", "host", 99},
        {"host:00123", "host", 123},
        {"[::1]:4123", "::1", 4123},
        {"[::1]", "::1", 123},
        {"::1", "::1", 123},
        {"fe80::1", "fe80::1", 123},
        {"2001:db8::8:123", "2001:db8::8:123", 123},
        {"[fe80::1%lo]:65535", "fe80::1%lo", 65535},
    };
    for (const auto &c : cases) {
        const auto parsed = parseServerAddress(QString::fromLatin1(c.text), 123);
        ASSERT_TRUE(parsed) << c.text;
        EXPECT_EQ(*parsed, (ServerEndpoint{QString::fromLatin1(c.host), c.port})) << c.text;
    }
}

TEST(ServerAddress, DefaultPortIsTheProtocols)
{
    EXPECT_EQ(parseServerAddress("::1", 37)->port, 37);
    EXPECT_EQ(parseServerAddress("time.example.org", 37)->port, 37);
    EXPECT_EQ(parseServerAddress("[::1]:5", 37)->port, 5);
}

TEST(ServerAddress, MalformedIsRefused)
{
    // A colon that promises a port must be followed by digits giving 1 to 65535: "host:" and
    // "host:0" are refused instead of falling back to the default.
    for (const char *text : {"", "   ", "host:", ":123", "host:0", "host:65536", "host:12a", "host:-1", "host:+12",
                             "[::1", "[]:12", "[::1]x", "[::1]:", "[::1]:99999"})
        EXPECT_FALSE(parseServerAddress(QString::fromLatin1(text), 123)) << '"' << text << '"';
}
