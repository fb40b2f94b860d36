#include "tests/support/BackupParts.h"

#include <gtest/gtest.h>

namespace {

// The whole literal, NUL bytes included.
template <size_t size> QByteArray literal(const char (&text)[size])
{
    return QByteArray(text, size - 1);
}

class DestinationInfo : public testing::Test
{
protected:
    TestPlatform test;
    FakeTmutil tool;
    FoundToolClient found{test};
};

TEST_F(DestinationInfo, HandsOverEveryDestinationInTheToolsOrder)
{
    tool.setDestinations(propertyListDocument(
        "<key>Destinations</key><array>"
        "<dict><key>Kind</key><string>Local</string><key>Name</key><string>Disk</string>"
        "<key>ID</key><string>A-1</string><key>LastDestination</key><integer>0</integer></dict>"
        "<dict><key>Kind</key><string>Network</string><key>Name</key><string>NAS</string>"
        "<key>URL</key><string>smb://nas/tm</string><key>LastDestination</key><integer>1</integer>"
        "</dict></array>"));
    const auto destinations = found.client.destinations();
    ASSERT_TRUE(destinations.has_value());
    ASSERT_EQ(destinations->size(), 2);
    EXPECT_EQ(destinations->at(0).toMap().value("Name"), "Disk");
    EXPECT_EQ(destinations->at(1).toMap().value("URL"), "smb://nas/tm");
    EXPECT_EQ(tool.calls(), QStringList{"destinationinfo -X"});
}

TEST_F(DestinationInfo, EmptyListIsHandedOverAsIs)
{
    tool.setDestinations(propertyListDocument("<key>Destinations</key><array/>"));
    EXPECT_EQ(found.client.destinations(), QVariantList());
}

TEST_F(DestinationInfo, UnusableAnswersGiveNothing)
{
    const std::vector<std::pair<const char *, QByteArray>> answers = {
        {"no Destinations key", propertyListDocument("<key>Other</key><array/>")},
        {"Destinations not a list",
         propertyListDocument("<key>Destinations</key><string>Disk</string>")},
        {"garbage", "destinationinfo: not available\n"},
        {"NUL in a destination's name",
         propertyListDocument(literal("<key>Destinations</key><array><dict><key>Name</key>"
                                      "<string>Disk\0</string></dict></array>"))},
        {"empty", ""},
    };
    for (const auto &[name, output] : answers) {
        tool.setDestinations(output);
        EXPECT_FALSE(found.client.destinations().has_value()) << name;
    }
}

TEST_F(DestinationInfo, WithoutTheToolGivesNothingAndRunsNothing)
{
    found.client.setToolFound(false);
    tool.setDestinations(propertyListDocument("<key>Destinations</key><array/>"));
    EXPECT_FALSE(found.client.destinations().has_value());
    EXPECT_TRUE(tool.calls().isEmpty());
}

} // namespace
