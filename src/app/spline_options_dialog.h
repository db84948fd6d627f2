#pragma once
// The options of the DXF spline conversion: the largest distance of the
// polylines from the splines, lines and arcs instead of chords, and closing
// the closed splines.
#include <QDialog>

#include "export/spline_convert.h"

class QCheckBox;
class QDialogButtonBox;
class QDoubleSpinBox;

namespace qv {

class SplineOptionsDialog : public QDialog {
    Q_OBJECT

  public:
    // Smallest and largest tolerance offered, in drawing units.
    static constexpr double kMinTolerance = 0.0001, kMaxTolerance = 1000.0;

    explicit SplineOptionsDialog(const SplineConvertOptions& start, QWidget* parent = nullptr);
    SplineConvertOptions options() const;

    QDoubleSpinBox* tolerance = nullptr;
    QCheckBox* arcs = nullptr;
    QCheckBox* close = nullptr;
    QDialogButtonBox* buttons = nullptr;
};

}  // namespace qv
