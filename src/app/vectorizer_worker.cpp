/*
 * Runs vectorize() in the worker thread on a clone of the image taken at construction. The atomic
 * abort flag reaches the engine through options_.cancel. The outcome leaves as a finished or error
 * signal, and neither is emitted once abort() has been called.
 */
#include "app/vectorizer_worker.h"

namespace qv {

namespace {
// Registering the types when the file loads lets queued connections carry these signal arguments
// across threads.
const int kContoursMetaType = qRegisterMetaType<qv::Contours>("qv::Contours");
const int kResultMetaType = qRegisterMetaType<qv::VectorizeResult>("qv::VectorizeResult");
}  // namespace

VectorizerWorker::VectorizerWorker(const cv::Mat& image, const VectorizeParams& params,
                                   QObject* parent)
    : QThread(parent), img_(image.clone()), params_(params) {
    (void)kContoursMetaType;
    (void)kResultMetaType;
    options_.cancel = &abort_;
}

VectorizerWorker::~VectorizerWorker() {
    // Never destroy a running thread: ask it to stop and wait for it.
    if (isRunning()) {
        abort();
        wait();
    }
}

void VectorizerWorker::abort() {
    abort_.store(true);
}

VectorizeResult VectorizerWorker::process() {
    return vectorize(img_, params_, options_);
}

void VectorizerWorker::run() {
    try {
        VectorizeResult r = process();
        // The result is dropped if abort() ran during or after the call, so a cancelled run emits
        // nothing.
        if (!abort_.load()) emit finished(r);
    } catch (const std::exception& e) {
        if (!abort_.load()) emit error(Message(e));
    } catch (...) {
        if (!abort_.load()) emit error(Message(ErrorCode::UnknownError));
    }
}

}  // namespace qv
