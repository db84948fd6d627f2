/*
 * Keeps two stacks of image pairs: record pushes onto undo and empties redo, while undo and redo
 * move the current images to the other stack and return the top of their own. After each change,
 * trim cuts both stacks to the step limit. It then drops the oldest undo steps, then the furthest
 * redo steps, while the distinct pixel buffers exceed the byte cap.
 */
#include "app/edit_history.h"

#include <set>
#include <utility>

namespace qv {

namespace {

void add_buffer(std::set<std::pair<const uchar*, const uchar*>>& seen,
                const std::optional<cv::Mat>& m) {
    // A buffer is keyed by its start and end, so entries sharing one cv::Mat's pixels count once;
    // an image without data adds nothing.
    if (m && m->datastart != nullptr) seen.emplace(m->datastart, m->dataend);
}

}  // namespace

EditHistory::EditHistory(std::size_t max_steps, std::size_t max_bytes)
    : max_steps_(max_steps), max_bytes_(max_bytes) {}

void EditHistory::record(WorkImages before) {
    redo_.clear();
    undo_.push_back(std::move(before));
    trim();
}

std::optional<WorkImages> EditHistory::undo(WorkImages current) {
    if (undo_.empty()) return std::nullopt;
    WorkImages previous = std::move(undo_.back());
    undo_.pop_back();
    redo_.push_back(std::move(current));
    trim();
    return previous;
}

std::optional<WorkImages> EditHistory::redo(WorkImages current) {
    if (redo_.empty()) return std::nullopt;
    WorkImages next = std::move(redo_.back());
    redo_.pop_back();
    undo_.push_back(std::move(current));
    trim();
    return next;
}

std::size_t EditHistory::bytes() const {
    std::set<std::pair<const uchar*, const uchar*>> seen;
    for (const auto* steps : {&undo_, &redo_}) {
        for (const WorkImages& s : *steps) {
            add_buffer(seen, s.source);
            add_buffer(seen, s.working);
        }
    }
    std::size_t total = 0;
    // Example: one 4 MB buffer held by two steps plus a 1 MB buffer gives 5 MB, not 9.
    for (const auto& [begin, end] : seen) total += static_cast<std::size_t>(end - begin);
    return total;
}

void EditHistory::trim() {
    while (undo_.size() > max_steps_) undo_.pop_front();
    while (redo_.size() > max_steps_) redo_.pop_front();
    // Over the memory cap: the oldest undo steps go first, then the furthest redo steps.
    while (bytes() > max_bytes_ && !undo_.empty()) undo_.pop_front();
    while (bytes() > max_bytes_ && !redo_.empty()) redo_.pop_front();
}

}  // namespace qv
