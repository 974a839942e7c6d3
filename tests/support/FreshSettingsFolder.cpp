// Compiled into every test program that makes windows. What the finder and Qt's file dialog
// remember goes to a folder of the program's own inside the build tree, made empty at start and
// removed at exit: never the user's settings, and never what an earlier run left behind.

#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <system_error>

namespace {

class FreshSettingsFolder
{
public:
    FreshSettingsFolder()
    {
        std::filesystem::create_directories(QUARN_TEST_SETTINGS_ROOT);
        std::string name = QUARN_TEST_SETTINGS_ROOT "/XXXXXX";
        if (mkdtemp(name.data()) == nullptr) {
            throw std::runtime_error("cannot make a settings folder in " QUARN_TEST_SETTINGS_ROOT);
        }
        folder = name;
        // Set before the first QSettings exists: Qt reads the folder once.
        setenv("XDG_CONFIG_HOME", folder.c_str(), 1);
    }
    ~FreshSettingsFolder()
    {
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
    }
    FreshSettingsFolder(const FreshSettingsFolder&) = delete;
    FreshSettingsFolder& operator=(const FreshSettingsFolder&) = delete;

private:
    std::filesystem::path folder;
};

const FreshSettingsFolder freshSettingsFolder;

} // namespace
