#include "engine/vectorizer_worker.h"

namespace qv {

namespace {
const int kContoursMetaType = qRegisterMetaType<qv::Contours>("qv::Contours");
const int kResultMetaType = qRegisterMetaType<qv::VectorizeResult>("qv::VectorizeResult");
}  // namespace

VectorizerWorker::VectorizerWorker(const cv::Mat& image, const VectorizeParams& params,
                                   QObject* parent)
    : QThread(parent), _img(image.clone()), _params(params) {
    (void)kContoursMetaType;
    (void)kResultMetaType;
    _options.cancel = &_abort;
}

VectorizerWorker::~VectorizerWorker() {
    // Never destroy a running thread: ask it to stop and wait for it.
    if (isRunning()) {
        abort();
        wait();
    }
}

void VectorizerWorker::abort() {
    _abort.store(true);
}

VectorizeResult VectorizerWorker::_process() {
    return vectorize(_img, _params, _options);
}

void VectorizerWorker::run() {
    try {
        VectorizeResult r = _process();
        if (!_abort.load()) emit finished(r);
    } catch (const std::exception& e) {
        if (!_abort.load()) emit error(QString::fromUtf8(e.what()));
    } catch (...) {
        if (!_abort.load()) emit error(QStringLiteral("nieznany błąd"));
    }
}

}  // namespace qv
