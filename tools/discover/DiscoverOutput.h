#pragma once

#include "CameraExport.h"

#include <string>
#include <vector>

// One line per camera: row text, MAC, netmask, gateway, second port, card, and a hint to rows
// whose camera answered from outside its card's subnet.
std::string TextLines(const std::vector<ListedCamera>& cameras);

// A JSON array with one object per camera, in the given order, one object a line.
std::string JsonArray(const std::vector<ListedCamera>& cameras);
