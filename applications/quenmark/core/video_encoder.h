#pragma once

#include <opencv2/core/mat.hpp>

#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

namespace orbisk {
class VideoFileWriter;
}

namespace quenmark {

// How an encoding ended.
struct VideoEncodeOutcome
{
    bool complete = false;  // the file is written and has its name
    bool cancelled = false; // no file is left
    int frames = 0;         // frames that went into the file
    std::string error;      // what failed; no file is left then
};

// Encodes a video on its own thread from an opened writer. Frames come
// through a small bounded queue that never makes the caller wait: Offer
// refuses a frame while the queue is full, and `changed`, called on the
// encoding thread, tells when a frame has been written and when the encoding
// has ended.
class VideoEncoder
{
public:
    VideoEncoder(std::unique_ptr<orbisk::VideoFileWriter> writer, std::function<void()> changed,
                 size_t capacity = 2);
    // Cancels an unfinished encoding and waits for the thread to end its frame.
    ~VideoEncoder();
    VideoEncoder(const VideoEncoder&) = delete;
    VideoEncoder& operator=(const VideoEncoder&) = delete;

    // False while the queue is full or after Close or Cancel.
    bool Offer(cv::Mat frame);
    // No more frames: the file is finished once the queue is written.
    void Close();
    // The queue is dropped and the file deleted.
    void Cancel();

    int Written() const;
    bool Ended() const;
    // Once Ended: the outcome, the thread joined (it has nothing left to do but return).
    VideoEncodeOutcome Join();

private:
    void Encode();

    std::unique_ptr<orbisk::VideoFileWriter> m_Writer;
    std::function<void()> m_Changed;
    const size_t m_Capacity;
    mutable std::mutex m_Mutex;
    std::condition_variable m_Wake;
    std::deque<cv::Mat> m_Queue;
    bool m_Closed = false;
    bool m_Cancelled = false;
    bool m_Ended = false;
    int m_Written = 0;
    VideoEncodeOutcome m_Outcome;
    std::thread m_Thread;
};

} // namespace quenmark
