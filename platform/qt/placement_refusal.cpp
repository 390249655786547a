/*
 * Counts repeated identical answers that differ from the asked place; answersToBelieve in a row
 * set refused_ permanently.
 */
#include "platform/qt/placement_refusal.h"

namespace platform {

void PlacementRefusal::answered(QPoint asked, QPoint got)
{
    if (refused_)
        return;
    if (got == asked) {
        elsewhere_.reset();
        times_ = 0;
        return;
    }
    times_ = elsewhere_ == got ? times_ + 1 : 1;
    elsewhere_ = got;
    refused_ = times_ >= answersToBelieve;
}

} // namespace platform
