// Fitting a key range to a backdrop while keeping a subject: the samples are
// rectangles of a picture, one or more of the backdrop (to be keyed) and any
// number of the subject (to be kept, see SampleArea.h for how they meet).
//
// Without subject rectangles the range is today's fit (KeyFit.h) of the
// backdrop's pixels: each component's trimmed minimum and maximum, widened
// by the margin. With them, the range keys as much of the backdrop as this
// method finds while it keys at most the holes' share of the subject:
//
//  1. The start is the backdrop's trimmed box T, today's fit before its
//     margin. Only pixels whose Y, Cb, Cr lie within today's fit (T widened
//     by the margin) can ever be keyed, so only those take part; they are
//     counted as distinct values with a backdrop and a subject weight.
//  2. While the box keys more of the subject than the limit, one face moves
//     inward by the distance that takes out the most subject pixels (as far
//     as they are still too many) per backdrop pixel lost; counts come from
//     one histogram per component of the values that lie within the box in
//     the two other components, kept up to date as faces move.
//  3. Then, while any face can move outward within T and key more backdrop
//     without going over the limit, the face that gains the most moves.
//  4. The margin, one code value a round, each face in turn, up to the
//     margin's count of rounds: a face stops at the first value that would
//     key a further subject pixel.
//
// It guarantees, by counting (the tests and the fuzz target hold it to it):
//  - without subject rectangles, exactly today's fit of the backdrop;
//  - the subject's keyed pixels are never more than floor(n * P / 100) of
//    its n pixels (a box that keys nothing meets any limit: where the
//    subject cannot be left out otherwise, the box keys nothing);
//  - the range lies within today's fit of the backdrop;
//  - the margin keys no subject pixel that the box before it does not;
//  - no face of the box before the margin can move outward within T and
//    key more of the backdrop without going over the limit;
//  - when the backdrop's pixels within T can be keyed all without more of
//    the subject than the limit (`separable`), the range keys them all;
//  - the same range for the same input on every machine: only whole
//    numbers decide, after the conversion that every key rule uses.
// It does not guarantee the best of all boxes: a face moved early may not
// have been needed once later ones moved, and a box outside T, which the
// trim holds for noise, is never tried.
#pragma once

#include <cstdint>
#include <vector>

#include "settings/key/KeyFit.h"

namespace settings {

struct SampleMarks {
    std::vector<SampleRect> backdrop;  // one or more
    std::vector<SampleRect> subject;   // any number
};

struct MarkedKeyFit {
    FitOutcome outcome = FitOutcome::EmptySelection;
    ChromaKeyBounds range{};  // when fitted; otherwise all zero
    std::uint64_t backdropPixels = 0;
    std::uint64_t backdropKeyed = 0;
    std::uint64_t subjectPixels = 0;
    std::uint64_t subjectKeyed = 0;  // the holes
    // False when no box keys all of the backdrop's pixels within the trimmed
    // box T and at most the holes' share of the subject: then the range is
    // the best box this method finds anyway, and the shares say how far
    // apart the two are. True without a subject.
    bool separable = true;
    // The range before its margin.
    ChromaKeyBounds searched{};
};

MarkedKeyFit FitKeyToMarks(const BgraPixels& picture, const SampleMarks& marks,
                           const FitOptions& options = {});

}  // namespace settings
