/*
 * Hands frames from a calling thread to one worker thread through a mutex-guarded queue. Offer,
 * Close and Cancel change the shared state and wake Encode, which writes frames in order until it
 * is cancelled, a write fails, or the queue is closed and empty. Encode then discards or finishes
 * the file and publishes the outcome, which Join returns.
 */
#include "quenmark/core/video_encoder.h"

#include "images/video_file_writer.h"

namespace quenmark {

// The thread starts in the last initializer and m_Thread is the last member declared, so Encode
// finds the other members already built.
VideoEncoder::VideoEncoder(std::unique_ptr<orbisk::VideoFileWriter> writer, std::function<void()> changed,
                           size_t capacity)
    : m_Writer(std::move(writer)), m_Changed(std::move(changed)), m_Capacity(capacity),
      m_Thread([this] { Encode(); })
{
}

VideoEncoder::~VideoEncoder()
{
    Cancel();
    if (m_Thread.joinable())
        m_Thread.join();
}

bool VideoEncoder::Offer(cv::Mat frame)
{
    {
        const std::lock_guard lock(m_Mutex);
        if (m_Closed || m_Cancelled || m_Queue.size() >= m_Capacity)
            return false;
        m_Queue.push_back(std::move(frame));
    }
    m_Wake.notify_one();
    return true;
}

void VideoEncoder::Close()
{
    {
        const std::lock_guard lock(m_Mutex);
        m_Closed = true;
    }
    m_Wake.notify_one();
}

void VideoEncoder::Cancel()
{
    {
        const std::lock_guard lock(m_Mutex);
        m_Cancelled = true;
        m_Queue.clear();
    }
    m_Wake.notify_one();
}

int VideoEncoder::Written() const
{
    const std::lock_guard lock(m_Mutex);
    return m_Written;
}

bool VideoEncoder::Ended() const
{
    const std::lock_guard lock(m_Mutex);
    return m_Ended;
}

VideoEncodeOutcome VideoEncoder::Join()
{
    if (m_Thread.joinable())
        m_Thread.join();
    return m_Outcome;
}

void VideoEncoder::Encode()
{
    VideoEncodeOutcome outcome;
    for (;;) {
        cv::Mat frame;
        {
            std::unique_lock lock(m_Mutex);
            m_Wake.wait(lock, [this] { return m_Cancelled || m_Closed || !m_Queue.empty(); });
            // Close alone does not end the loop: with two frames still queued, both are written
            // before the empty queue breaks it.
            if (m_Cancelled || m_Queue.empty())
                break;
            frame = std::move(m_Queue.front());
            m_Queue.pop_front();
        }
        // Writing happens outside the lock, so Offer is not held up while a frame is encoded.
        if (!m_Writer->Write(frame)) {
            outcome.error = m_Writer->Error();
            break;
        }
        {
            const std::lock_guard lock(m_Mutex);
            ++m_Written;
        }
        m_Changed();
    }
    {
        const std::lock_guard lock(m_Mutex);
        outcome.cancelled = m_Cancelled;
    }
    outcome.frames = m_Writer->Frames();
    if (!outcome.cancelled && outcome.error.empty() && outcome.frames == 0)
        outcome.error = "there was no frame to write"; // a file without frames is not kept
    if (outcome.cancelled || !outcome.error.empty())
        m_Writer->Discard();
    else if (m_Writer->Finish())
        outcome.complete = true;
    else
        outcome.error = m_Writer->Error();
    {
        const std::lock_guard lock(m_Mutex);
        // The outcome is stored before m_Ended is seen, and the callback runs after the unlock, so
        // it may call Ended itself.
        m_Outcome = outcome;
        m_Ended = true;
    }
    m_Changed();
}

} // namespace quenmark
