#pragma once

#include <string>

struct Credentials;

// The user name and password that a camera accepted, kept in memory for as long as the process
// runs, so that the user is asked once per camera. Kept by the camera's MAC address, not its
// network address: another camera that later answers at the same address never receives them,
// and a camera that moves keeps them. An empty MAC address names no camera: nothing is kept for
// it or found. Never written anywhere; wiped from memory when forgotten. Any thread may call
// these.

// Copies the camera's credentials into `into`; false when none are kept.
bool FindCameraCredentials(const std::string& mac, Credentials& into);
void KeepCameraCredentials(const std::string& mac, const Credentials& credentials);
void ForgetCameraCredentials(const std::string& mac);
// Forgets the credentials of every camera, as when its row goes on Refresh or the finder ends.
void ForgetAllCameraCredentials();
