#include "CameraCredentials.h"

#include "CredentialsPrompt.h"
#include "Secrets.h"

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <gtest/gtest.h>
#include <malloc.h>
#include <new>
#include <string.h>

// Every block this program gives back is searched for the secrets below while a test watches:
// what the kept credentials held must be wiped before its memory goes back.
namespace {

// One kept on the heap, one short enough to live inside its string.
constexpr const char* kSecrets[] = {"correct-horse-battery-staple-42", "Sh0rt$ecret!"};
std::atomic<bool> watching{false};
std::atomic<int> secretsFreed{0};

void Release(void* block) noexcept
{
    if (block != nullptr && watching) {
        const std::size_t size = malloc_usable_size(block);
        for (const char* secret : kSecrets) {
            if (memmem(block, size, secret, std::strlen(secret)) != nullptr) {
                ++secretsFreed;
                // Counted once: the block may be handed out again and freed later.
                explicit_bzero(block, size);
            }
        }
    }
    std::free(block);
}

} // namespace

void* operator new(std::size_t size)
{
    if (void* block = std::malloc(size == 0 ? 1 : size)) {
        return block;
    }
    throw std::bad_alloc();
}
void operator delete(void* block) noexcept
{
    Release(block);
}
void operator delete(void* block, std::size_t) noexcept
{
    Release(block);
}

namespace {

class CameraCredentials : public testing::TestWithParam<const char*>
{
protected:
    void SetUp() override
    {
        ForgetAllCameraCredentials();
        secretsFreed = 0;
        watching = true;
    }
    void TearDown() override { watching = false; }

    // Credentials built in place and wiped by the test itself, as the finder does with its own.
    struct Typed
    {
        Credentials credentials;
        explicit Typed(const char* password)
        {
            credentials.user = "admin";
            credentials.password.assign(password);
        }
        ~Typed() { WipeCredentials(credentials); }
    };
};

// The search finds a secret in memory given back unwiped, so its silence below means something.
TEST_P(CameraCredentials, SearchFindsASecretFreedUnwiped)
{
    {
        const Typed typed(GetParam());
        Credentials copy = typed.credentials;
        auto* leaked = new Credentials(copy);
        delete leaked;
        WipeCredentials(copy);
    }
    watching = false;
    EXPECT_GE(secretsFreed, 1);
}

TEST_P(CameraCredentials, ForgottenOrReplacedCredentialsAreWipedBeforeTheirMemoryGoes)
{
    {
        const Typed typed(GetParam());
        const Typed other("another-password-long-enough-for-the-heap");
        KeepCameraCredentials("00:11:22:33:44:07", typed.credentials);
        KeepCameraCredentials("00:11:22:33:44:08", typed.credentials);
        KeepCameraCredentials("00:11:22:33:44:09", typed.credentials);

        Credentials found;
        ASSERT_TRUE(FindCameraCredentials("00:11:22:33:44:07", found));
        EXPECT_EQ(found.password, typed.credentials.password);
        WipeCredentials(found);
        EXPECT_FALSE(FindCameraCredentials("00:11:22:33:44:0a", found));

        // Replaced by other credentials, forgotten one by one, and all at once.
        KeepCameraCredentials("00:11:22:33:44:07", other.credentials);
        ForgetCameraCredentials("00:11:22:33:44:08");
        EXPECT_FALSE(FindCameraCredentials("00:11:22:33:44:08", found));
        ForgetAllCameraCredentials();
        EXPECT_FALSE(FindCameraCredentials("00:11:22:33:44:09", found));
    }
    watching = false;
    EXPECT_EQ(secretsFreed, 0);
}

INSTANTIATE_TEST_SUITE_P(Http, CameraCredentials, testing::ValuesIn(kSecrets),
                         [](const testing::TestParamInfo<const char*>& secret) {
                             return std::strlen(secret.param) > 15 ? "OnTheHeap"
                                                                   : "InsideTheString";
                         });

} // namespace
