/*
 * Builds a dialog with a tolerance spin box and two check boxes, filled from a given
 * SplineConvertOptions, with OK and Cancel wired to accept and reject. options() reads the widgets
 * back into a fresh SplineConvertOptions.
 */
#include "app/spline_options_dialog.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

namespace qv {

SplineOptionsDialog::SplineOptionsDialog(const SplineConvertOptions& start, QWidget* parent)
    : QDialog(parent) {
    setWindowTitle(tr("Spline conversion"));
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout();
    layout->addLayout(form);

    tolerance = new QDoubleSpinBox(this);
    // Four decimals are enough to show kMinTolerance, 0.0001.
    tolerance->setDecimals(4);
    tolerance->setRange(kMinTolerance, kMaxTolerance);
    tolerance->setSingleStep(0.01);
    // A non-finite start falls back to kSplineTol, and a finite one is clamped: 5000 becomes 1000,
    // and 0 becomes 0.0001.
    tolerance->setValue(std::isfinite(start.tolerance)
                            ? std::clamp(start.tolerance, kMinTolerance, kMaxTolerance)
                            : kSplineTol);
    tolerance->setToolTip(
        tr("Largest distance of the polylines from the splines, in drawing units"));
    form->addRow(tr("Tolerance (drawing units):"), tolerance);

    arcs = new QCheckBox(tr("Lines and arcs instead of chords (far fewer vertices)"), this);
    arcs->setChecked(start.arcs);
    layout->addWidget(arcs);

    close = new QCheckBox(tr("Closed splines become closed polylines"), this);
    close->setChecked(start.close);
    close->setToolTip(
        tr("Also splines whose ends meet; laser software can then fill and "
           "compensate them"));
    layout->addWidget(close);

    buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
}

SplineConvertOptions SplineOptionsDialog::options() const {
    // Starts from a default-constructed value, so any fields beyond these three keep their
    // defaults.
    SplineConvertOptions o;
    o.tolerance = tolerance->value();
    o.arcs = arcs->isChecked();
    o.close = close->isChecked();
    return o;
}

}  // namespace qv
