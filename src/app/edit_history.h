#pragma once
// The undo history of the window's images: the source and working images as
// they were before each import, crop and denoise. Bounded by a number of
// steps and by the memory its images hold (pixels shared by several entries
// count once); the oldest steps go first.
#include <cstddef>
#include <deque>
#include <opencv2/core/mat.hpp>
#include <optional>

namespace qv {

struct WorkImages {
    std::optional<cv::Mat> source;   // as last imported
    std::optional<cv::Mat> working;  // what jobs work on
};

class EditHistory {
  public:
    static constexpr std::size_t kDefaultSteps = 10;
    static constexpr std::size_t kDefaultBytes = std::size_t{1} << 30;  // 1 GiB

    explicit EditHistory(std::size_t max_steps = kDefaultSteps,
                         std::size_t max_bytes = kDefaultBytes);

    // Records the images as they were before an edit; the redo steps are dropped.
    void record(WorkImages before);
    // The images before the last edit, or nullopt when there is none; current
    // becomes the first redo step.
    std::optional<WorkImages> undo(WorkImages current);
    // The images of the last undone edit, or nullopt; current becomes an undo step.
    std::optional<WorkImages> redo(WorkImages current);

    bool can_undo() const { return !undo_.empty(); }
    bool can_redo() const { return !redo_.empty(); }
    std::size_t undo_steps() const { return undo_.size(); }
    std::size_t redo_steps() const { return redo_.size(); }
    // The memory the recorded images hold, each buffer once.
    std::size_t bytes() const;

  private:
    void trim();

    std::size_t max_steps_;
    std::size_t max_bytes_;
    std::deque<WorkImages> undo_;  // oldest first
    std::deque<WorkImages> redo_;  // next redo last
};

}  // namespace qv
