/*
 * Assembles the URLs of the network commands as plain strings and sends nothing itself. Free text
 * goes through PercentEncode, while modes, flags and addresses come from small helpers whose
 * output needs no encoding. PppoeBlock writes the account and mail parameters for both the wired
 * setup and the direct PPPoE command, so a change there alters both. The base URL and the action
 * are inserted as given.
 */
#include "NetworkCommands.h"

#include "PercentEncoding.h"

namespace {

std::string AddressingMode(int useDhcp)
{
    return useDhcp != 0 ? "dhcp" : "manually";
}

std::string Flag(bool on)
{
    return on ? "true" : "false";
}

std::string Dotted(const Ipv4Bytes& address)
{
    return std::to_string(address[0]) + '.' + std::to_string(address[1]) + '.' +
           std::to_string(address[2]) + '.' + std::to_string(address[3]);
}

// The text that follows "User=" in every command that carries the PPPoE account.
std::string PppoeBlock(const PppoeParams& pppoe)
{
    // Starts with the bare value because the callers end their own text with "User=".
    std::string block = PercentEncode(pppoe.pppoeUser);
    block += "&Pass=" + PercentEncode(pppoe.pppoePassword);
    block += "&Mail=" + Flag(pppoe.sendMail);
    block += "&MailServer=" + PercentEncode(pppoe.mailServer);
    block += "&Sender=" + PercentEncode(pppoe.sender);
    block += "&Receiver=" + PercentEncode(pppoe.receiver);
    block += "&MailUser=" + PercentEncode(pppoe.mailUser);
    // The password goes out even when its box is unticked; only CheckFlag tells the device.
    block += "&MailPassWord=" + PercentEncode(pppoe.mailPassword);
    block += "&Subject=" + PercentEncode(pppoe.subject);
    // When off, the key is left out altogether, unlike the Mail and ConnectOnBoot flags, which are
    // sent as "false".
    if (pppoe.mailPasswordOn) {
        block += "&CheckFlag=CHECK";
    }
    block += "&ConnectOnBoot=" + Flag(pppoe.dialOnPowerUp);
    return block;
}

} // namespace

std::string BuildWlanSetIpUrl(const std::string& baseUrl, int useDhcp,
                              const std::string& cameraName, const Ipv4Bytes& ip,
                              const Ipv4Bytes& netmask, const Ipv4Bytes& gateway)
{
    // The addresses are sent in both modes, also when IPWay is "dhcp".
    return baseUrl +
           "/Cmd.cgi?Cmd=SetIP.cgi&Interface=wlan0&Enable=true&IPWay=" + AddressingMode(useDhcp) +
           "&CameraName=" + PercentEncode(cameraName) + "&IP=" + Dotted(ip) +
           "&Netmask=" + Dotted(netmask) + "&Gateway=" + Dotted(gateway);
}

std::string BuildEthSetupUrl(const std::string& baseUrl, int useDhcp, const std::string& dns0,
                             const std::string& dns1, const std::string& dns2, bool rebootNow,
                             const PppoeParams& pppoe)
{
    // One query chains the sub-commands; each Cmd key opens the next one.
    std::string url = baseUrl + "/Cmd.cgi?Cmd=SetIP.cgi&Interface=eth1&Enable=true&IPWay=" +
                      AddressingMode(useDhcp) + "&DNS0=" + PercentEncode(dns0) +
                      "&DNS1=" + PercentEncode(dns1) + "&DNS2=" + PercentEncode(dns2);
    if (rebootNow) {
        url += "&Cmd=Reboot.cgi&RebootNow=1";
    }
    url += "&Cmd=PPPoE.cgi&Action=Set&User=" + PppoeBlock(pppoe);
    return url;
}

std::string BuildPppoeUrl(const std::string& baseUrl, const std::string& action,
                          const PppoeParams& pppoe)
{
    // PPPoE.cgi is the path here, not a Cmd value as in the chained wired setup.
    return baseUrl + "/PPPoE.cgi?Action=" + action + "&User=" + PppoeBlock(pppoe);
}

std::string BuildPppoeDisconnectUrl(const std::string& baseUrl)
{
    return baseUrl + "/PPPoE.cgi?Action=Disconnect";
}
