/*
 * Keeps one row per camera, with a map from MAC to row number so that a repeated answer finds its
 * row directly. Show merges a batch of updates into both. Rows are not reordered or removed
 * singly, which keeps the map's numbers valid until Clear empties the two together. The card names
 * outlive Clear, so their indexes stay valid too.
 */
#include "CameraTable.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <functional>

std::size_t CameraTable::MacHash::operator()(const CameraMac& mac) const
{
    std::uint64_t key = 0;
    for (const std::uint8_t byte : mac) {
        // Six bytes fill the low 48 bits, so different MACs give different keys.
        key = key << 8 | byte;
    }
    return std::hash<std::uint64_t>{}(key);
}

CameraTable::Changes CameraTable::Show(const std::vector<RowUpdate>& updates)
{
    Changes changes;
    // Taken before any append: with 5 rows already there it is 5, and rows from 5 on belong to
    // this call.
    changes.firstAdded = Size();
    for (const RowUpdate& update : updates) {
        CameraRow row = update.row;
        // Must be set before the comparison below, since an answer on another card counts as a
        // change.
        row.card = CardIndex(update.cardName);
        const auto found = rowOfCamera.find(row.mac);
        if (found == rowOfCamera.end()) {
            rowOfCamera.emplace(row.mac, Size());
            rows.push_back(row);
            ++changes.added;
            continue;
        }
        CameraRow& shown = rows[static_cast<std::size_t>(found->second)];
        if (shown == row) {
            continue;
        }
        const bool moved = shown.ip != row.ip || shown.httpPort != row.httpPort;
        shown = row;
        // A row appended by this same call is shown whole anyway.
        if (found->second >= changes.firstAdded) {
            continue;
        }
        changes.changed.push_back(found->second);
        if (moved) {
            changes.moved.push_back(found->second);
        }
    }
    return changes;
}

void CameraTable::Clear()
{
    rows = {};
    rowOfCamera = {};
}

std::optional<int> CameraTable::RowOf(const CameraMac& mac) const
{
    const auto found = rowOfCamera.find(mac);
    if (found == rowOfCamera.end()) {
        return std::nullopt;
    }
    return found->second;
}

std::uint16_t CameraTable::CardIndex(const std::string& name)
{
    const auto found = std::find(cardNames.begin(), cardNames.end(), name);
    if (found != cardNames.end()) {
        return static_cast<std::uint16_t>(found - cardNames.begin());
    }
    cardNames.push_back(name);
    std::string folded = name.empty() ? std::string("unknown") : name;
    std::transform(folded.begin(), folded.end(), folded.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    // Pushed in step with cardNames, so that one index serves both lists.
    foldedCardNames.push_back(std::move(folded));
    return static_cast<std::uint16_t>(cardNames.size() - 1);
}
