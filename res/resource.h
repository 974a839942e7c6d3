#pragma once

// Resource ids of the finder, and its string table.
enum ResourceId
{
    IDS_SOCKETS_INIT_FAILED = 103,
    IDI_APPLICATION_ICON = 128,
    IDI_EXIT_ICON = 146,
    IDI_SUBMIT_ICON = 147,
    IDI_SUBNET_WARNING_ICON = 148,
    IDI_ADDRESS_CONFLICT_ICON = 149,
};

struct StringResource
{
    ResourceId id;
    const char* text;
};

inline constexpr StringResource stringTable[] = {
    {IDS_SOCKETS_INIT_FAILED, "Windows Socket Interface Initialization Failed"},
};
