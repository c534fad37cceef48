/*
 * Gives each input without a fault a free PNG name in its own folder, creating nothing.
 * DroppedResultBases first looks at all the inputs together; then each input in turn counts up
 * from the plain name until one passes CheckOutputName and is free. Each input ends with either a
 * name or a fault. `faults` must come in as long as `inputs`, because both are read by the same
 * index.
 */
#include "host/names/drop_names.h"

#include <algorithm>

#include "host/names/input_names.h"
#include "host/system/files.h"
#include "host/system/folder_listing.h"
#include "host/system/host_error.h"
#include "host/system/text.h"

namespace kzhost {
namespace {

// "photo-contour (9999).png" is the last name tried.
constexpr int kMostNumbers = 9999;

}  // namespace

std::vector<std::wstring> NewNamesBeside(const std::vector<std::wstring>& inputs, std::vector<ArgumentFault>& faults) {
    std::vector<std::wstring> names(inputs.size());
    std::vector<std::wstring> folded;
    for (const std::wstring& input : inputs) folded.push_back(FoldCase(FullPath(input)));
    const std::vector<std::wstring> bases = DroppedResultBases(folded, inputs);
    std::vector<std::wstring> taken;  // this batch's results, full and folded
    for (std::size_t i = 0; i < inputs.size(); ++i) {
        if (faults[i]) continue;
        const std::wstring base = FolderOf(inputs[i]) + bases[i] + kDroppedResultSuffix;
        for (int number = 1; names[i].empty() && !faults[i]; ++number) {
            if (number > kMostNumbers) {
                faults[i] = HostError(HostFault::NoFreeResultName,
                                      {{"file", Utf8(inputs[i])}, {"base", Utf8(base)}, {"most", kMostNumbers}});
                break;
            }
            const std::wstring name = base + (number == 1 ? L"" : L" (" + std::to_wstring(number) + L")") + L".png";
            // A number only lengthens the name: a name that cannot be made stays so.
            try {
                CheckOutputName(name);
            } catch (const HostError& error) {
                faults[i] = error;
                break;
            }
            const std::wstring folded = FoldCase(FullPath(name));
            // Nothing is written yet, so the disk cannot show the names given earlier in this
            // loop; `taken` does. With "photo.jpg" dropped twice, the second gets "photo-contour
            // (2).png".
            if (KindOf(name) != PathKind::Missing || std::find(taken.begin(), taken.end(), folded) != taken.end()) {
                continue;
            }
            names[i] = name;
            taken.push_back(folded);
        }
    }
    return names;
}

}  // namespace kzhost
