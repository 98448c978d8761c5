/*
 * Supplies the English edition of the festrel greeting card: its captions, prompts, wait text and
 * greeting pieces, with mail and the ball band turned off and one star rule.
 */
#include "programs/festine/festine.h"

namespace festine {

const festrel::Edition& english_edition() {
    // Built once on the first call; callers keep the returned reference.
    static const festrel::Edition e{
        .name = "festine",
        .caption = "form1",
        .mail = false,
        .exit_left = 192,
        .t1 = "ENTER YOUR FRIEND'S NAME AND SURNAME",
        .t2 = "CASE SENSITIVE (Mary not equal mary)",
        .t3 = "ENTER YOUR NAME AND SURNAME",
        .friend_box_y = 6000,
        .wait_text = "I'm working ...",
        .ball_band = false,
        .stars = festrel::StarRule::One,
        .greeting_open = "dear ",
        .greeting_wish = ", I wish you a happy new year 2013 ",
        .greeting_blanks = 3,
    };
    return e;
}

}  // namespace festine
