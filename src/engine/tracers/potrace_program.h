#pragma once
// The potrace program as a tracer: the mask written as a 1-bit bitmap into a
// private temporary directory, the program run on it, its SVG drawing read
// back and sampled (trace_with_potrace_program in tracer.h).
#include <QString>
#include <QStringList>

#include "engine/preprocess.h"

namespace qv {

// potrace's command line after the program: input, SVG backend, output, one
// flat path, speckle size (at least 1), corner threshold and optimisation
// tolerance with three decimals and a decimal point.
QStringList potrace_arguments(const QString& bmp_path, const QString& svg_path,
                              const TraceParams& tp);

// Template of the private temporary directory of one potrace run.
QString trace_temp_template();

}  // namespace qv
