#include "WlanSubmit.h"

#include "CameraList.h"
#include "CameraText.h"
#include "CommandDialog.h"
#include "CommandMessages.h"
#include "DataExchange.h"
#include "NetworkCommands.h"
#include "Probe.h"

bool SubmitWlanSettings(CommandDialog& sender, const std::string& baseUrl,
                        const WlanSettings& settings)
{
    const std::string url = BuildWlanSetIpUrl(baseUrl, settings.useDhcp, settings.cameraName,
                                              settings.ip, settings.netmask, settings.gateway);
    const bool saved = sender.SendCommand(url);
    sender.ShowOutcome(saved, Latin1Text(SaveSettingMessage(true)),
                       Latin1Text(SaveSettingMessage(false)));
    StartProbeRounds();
    return saved;
}

QString DottedQString(const std::array<std::uint8_t, 4>& address)
{
    return QString::fromStdString(DottedText(address));
}
