#pragma once

#include "CameraRow.h"

#include <cstddef>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

// The found cameras as the finder lists them: one row per camera in the order they first
// answered, keyed by MAC. A reply changes its camera's row in place, so that a view keeps its
// selection on the camera.
class CameraTable
{
public:
    // What Show did, for a view to repaint: rows changed in place, and rows appended.
    struct Changes
    {
        // Rows whose values changed, in the order of the updates.
        std::vector<int> changed;
        // Of those, the rows whose address or port changed.
        std::vector<int> moved;
        // The first appended row; appended rows run from here to the end.
        int firstAdded = 0;
        int added = 0;
    };

    // Changes the rows of cameras that have one, then appends the new ones. A camera that
    // answers again unchanged changes nothing.
    Changes Show(const std::vector<RowUpdate>& updates);
    void Clear();

    int Size() const { return static_cast<int>(rows.size()); }
    const CameraRow& Row(int row) const { return rows[static_cast<std::size_t>(row)]; }
    // The row of the camera, nothing when it has none.
    std::optional<int> RowOf(const CameraMac& mac) const;

    // The card's name as device text (Latin-1), empty when not known.
    const std::string& CardName(std::uint16_t card) const { return cardNames[card]; }
    // The card's name as the filter compares it: in lower case, "unknown" when not known.
    const std::string& FoldedCardName(std::uint16_t card) const { return foldedCardNames[card]; }

private:
    struct MacHash
    {
        std::size_t operator()(const CameraMac& mac) const;
    };
    std::uint16_t CardIndex(const std::string& name);

    std::vector<CameraRow> rows;
    std::unordered_map<CameraMac, int, MacHash> rowOfCamera;
    // The few cards cameras answer on; rows refer to them by index.
    std::vector<std::string> cardNames;
    std::vector<std::string> foldedCardNames;
};
