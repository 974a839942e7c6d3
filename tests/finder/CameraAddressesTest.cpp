#include "CameraAddresses.h"

#include "CameraList.h"
#include "SimulatedCamera.h"

#include <gtest/gtest.h>
#include <string>

namespace {

SimulatedCamera Camera(std::uint8_t macByte, std::uint8_t ipByte)
{
    SimulatedCamera camera;
    camera.ip = {192, 0, 2, ipByte};
    camera.mac = {0x00, 0x11, 0x22, 0x33, 0x44, macByte};
    camera.httpPort = 8080;
    return camera;
}

CameraAddresses AddressesOfCamera(const SimulatedCamera& camera)
{
    const CameraListLock lock;
    return AddressesOf(*FindCamera(camera.mac));
}

// Both finder windows' settings windows take what they say of a camera from here: a camera that
// shares its address carries the flag and its row's warning, in UTF-8, until the other moves.
TEST(CameraAddresses, aSharedAddressIsFlaggedWithTheRowsWarningUntilItEnds)
{
    ClearCameraList();
    StoreReply(ReplyArea(Camera(1, 10)), kReplyLength, nullptr);
    StoreReply(ReplyArea(Camera(2, 10)), kReplyLength, nullptr);
    const CameraAddresses shared = AddressesOfCamera(Camera(1, 10));
    EXPECT_EQ(shared.baseUrl, "http://192.0.2.10:8080");
    EXPECT_EQ(shared.macText, "00:11:22:33:44:01");
    EXPECT_TRUE(shared.sharesAddress);
    EXPECT_EQ(shared.warning.find("Another camera reports the same address"), 0U);
    EXPECT_NE(shared.warning.find("\"Reach from this computer\xE2\x80\xA6\""), std::string::npos);

    StoreReply(ReplyArea(Camera(2, 11)), kReplyLength, nullptr);
    const CameraAddresses alone = AddressesOfCamera(Camera(1, 10));
    EXPECT_FALSE(alone.sharesAddress);
    EXPECT_EQ(alone.warning, "");
    ClearCameraList();
}

} // namespace
