#include "model/Text.h"

namespace pellork {

TextBuffer::TextBuffer(std::size_t capacity) {
    if (capacity == 0) capacity = 1;
    begin_ = cur_ = new char[capacity];
    end_ = begin_ + capacity;
}

TextBuffer::~TextBuffer() { delete[] begin_; }

char* TextBuffer::grow(char* p, std::size_t n) {
    // Bytes up to p are kept: the committed text and what a renderer has
    // written behind it so far.
    std::size_t used = static_cast<std::size_t>(p - begin_);
    std::size_t committed = static_cast<std::size_t>(cur_ - begin_);
    std::size_t capacity = static_cast<std::size_t>(end_ - begin_);
    std::size_t wanted = capacity * 2 > used + n ? capacity * 2 : used + n;
    char* fresh = new char[wanted];
    std::memcpy(fresh, begin_, used);
    delete[] begin_;
    begin_ = fresh;
    cur_ = fresh + committed;
    end_ = fresh + wanted;
    return fresh + used;
}

}  // namespace pellork
