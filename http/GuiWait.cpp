/*
 * Keeps the process's GUI wait in an atomic pointer, without owning it.
 */
#include "GuiWait.h"

#include <atomic>

namespace {

std::atomic<GuiWait*> installed{nullptr};

} // namespace

void InstallGuiWait(GuiWait* wait)
{
    installed = wait;
}

GuiWait* InstalledGuiWait()
{
    return installed;
}
