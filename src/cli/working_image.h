#pragma once
// The picture every command starts from: the input imported, then cropped
// and denoised as the options ask, as the window does.
#include <QString>
#include <functional>
#include <opencv2/core.hpp>

#include "cli/cli_options.h"
#include "texts/strings.h"

namespace qv::cli {

// Lines about a file that went through, but not quite as asked.
using Warn = std::function<void(const QString&)>;

// The window's text table, in the interface language.
const TextTable& texts();

// The window's failure prefixes, in the interface language.
QString vectorization_error();
QString conversion_error();

// A pipe or a device given as input would block the import until someone
// writes to it; refuses it (FileError) in the import's words. (Missing files
// and directories are named by the import itself.)
void check_regular_input(const QString& input);

// The working image after the import and the edits the options ask for.
// Throws FileError. keep_grey: a grey picture may stay one channel when no
// edit needs three; a colour picture may then come as its luminance when the
// colour method makes nothing else of it.
cv::Mat working_image(const QString& input, const Options& o, const Warn& warn,
                      int* uncropped_w = nullptr, bool keep_grey = false);

}  // namespace qv::cli
