// The image encoder of quorvane-cli's mask and import commands, in a module
// of its own: OpenCV's codec library pulls in a long chain of libraries whose
// loading would otherwise cost every start of the program, including all the
// runs that never write an image.
#include <opencv2/core.hpp>
#include <opencv2/imgcodecs.hpp>
#include <string>
#include <vector>

#if defined(_WIN32)
#define QV_MODULE_EXPORT extern "C" __declspec(dllexport)
#else
#define QV_MODULE_EXPORT extern "C" __attribute__((visibility("default")))
#endif

// Encodes `img` in the format of the file extension `ext` (".png", ...) into
// `out`. Returns 1 when encoded, 0 when the encoder refused the image, -1 when
// OpenCV knows no encoder for the extension or failed.
QV_MODULE_EXPORT int qv_encode_image(const char* ext, const cv::Mat* img,
                                     std::vector<unsigned char>* out) {
    try {
        return cv::imencode(std::string(ext), *img, *out) ? 1 : 0;
    } catch (const cv::Exception&) {
        return -1;
    } catch (...) {
        return -1;
    }
}
