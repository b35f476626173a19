// "[HOST:]PORT" as the command line and the settings file take it.

#include "platform/pure/server_address.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using platform::parseServerAddress;
using platform::ServerAddress;

// A host and its port part at a colon, so an IPv6 address, which has colons of its own, needs the
// brackets. They are dropped from the stored host and put back by text().
TEST(ServerAddress, APortAloneIsOnThisMachineAHostNamesAnother) {
  const struct {
    const char* text;
    ServerAddress address;
    const char* written;  // as messages name it
  } cases[] = {
      {"16834", {"127.0.0.1", 16834}, "127.0.0.1:16834"},
      {"1", {"127.0.0.1", 1}, "127.0.0.1:1"},
      {"65535", {"127.0.0.1", 65535}, "127.0.0.1:65535"},
      {"localhost:16834", {"localhost", 16834}, "localhost:16834"},
      {"192.168.1.20:16835", {"192.168.1.20", 16835}, "192.168.1.20:16835"},
      {"stream-pc.local:80", {"stream-pc.local", 80}, "stream-pc.local:80"},
      {"[::1]:16834", {"::1", 16834}, "[::1]:16834"},
      {"[fe80::1:2]:9", {"fe80::1:2", 9}, "[fe80::1:2]:9"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    // No case expects this host, so a parse that returned true without filling in the address
    // would be caught.
    ServerAddress address{"unchanged", 1};
    ASSERT_TRUE(parseServerAddress(c.text, address));
    EXPECT_EQ(address, c.address);
    EXPECT_EQ(address.text(), c.written);
    // What a message names is what the command line takes back.
    ServerAddress again;
    ASSERT_TRUE(parseServerAddress(address.text(), again));
    EXPECT_EQ(again, address);
  }
  EXPECT_EQ(ServerAddress{}.text(), "127.0.0.1:16834") << "LiveSplit's own port, here";
}

// The refusals cover ports outside 1 to 65535 or not written in digits alone, an empty host or
// port, IPv6 addresses without brackets or malformed within them, and hosts holding a space, a
// slash or a byte beyond ASCII.
TEST(ServerAddress, WhatIsNoAddressIsRefusedAndLeavesItAsItWas) {
  for (const char* text : {"",
                           "0",
                           "65536",
                           "99999",
                           "123456",
                           "-1",
                           "+80",
                           "1e3",
                           " 16834",
                           "16834 ",
                           "port",
                           ":16834",
                           "16834:",
                           "localhost:",
                           "16834:localhost",
                           "::1:16834",
                           "[::1]",
                           "[]:16834",
                           "[:]:1",
                           "[zz::1]:1",
                           "[::1:1",
                           "my host:16834",
                           "a/b:16834",
                           "host:16834:1",
                           "h\xc3\xb6st:1"}) {
    SCOPED_TRACE(text);
    ServerAddress address{"unchanged", 1};
    EXPECT_FALSE(parseServerAddress(text, address));
    // Both fields must survive a refusal, even where one half of the text was good, as in
    // "localhost:". A caller can therefore pass the address it is using and keep it.
    EXPECT_EQ(address, (ServerAddress{"unchanged", 1}));
  }
  EXPECT_NE(platform::serverAddressForm().find("16834"), std::string::npos) << "names LiveSplit's port";
}

}  // namespace
