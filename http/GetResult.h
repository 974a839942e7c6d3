/*
 * Gives each way a Get can end its own number, zero being success.
 */
#pragma once

// Result codes of HttpGetClient::Get.
enum GetResult : int
{
    GetOk = 0,
    GetBadUrl = 1,
    GetNoSession = 2,
    GetNoConnection = 3,
    GetNoRequest = 4,
    GetBodyFailed = 6,
    GetHttpError = 7,
    GetAuthFailed = 8,
    GetCancelled = 16,
    GetBusy = 32,
    GetSendFailed = 64,
    GetNotFound = 128,
};
