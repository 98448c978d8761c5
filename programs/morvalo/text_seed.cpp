// The text seed (the same text gives the same picture) and the text strip.
#include "platform/form.h"
#include "platform/numeric.h"
#include "platform/random.h"
#include "platform/text_codes.h"
#include "programs/morvalo/morvalo.h"

namespace morvalo {

void Form1::ask_text_and_seed() {
    rt::randomize_timer();
    if (tekst == 0) {
        rt::randomize_timer();
        return;
    }
    // One byte per character, so lengths and positions count characters.
    std::string codes;
    // Asks again until the Windows-1250 text is at most 100 bytes; an empty answer gives dolz 0
    // and the seed 234567.
    do {
        t = rt::input_box(t1 + "\r" + t2, t3, "", 4500, 5000);
        codes = rt::to_windows1250(t);
        dolz = static_cast<double>(codes.size());
    } while (dolz > 100);
    double sum = 0;
    for (int k = 1; k <= static_cast<int>(dolz); ++k) {
        const unsigned char code = static_cast<unsigned char>(codes[static_cast<size_t>(k - 1)]);
        znak = std::string(1, static_cast<char>(code));
        text_codes[k] = static_cast<int16_t>(code);
        sum += k * text_codes[k];
    }
    // Each code is weighted by its 1-based position, so order matters: "AB" (65, 66) gives sum 197
    // and seed 234567 + 2 × 197 = 234961, while "BA" gives 234959.
    seed = 234567 + dolz * sum;
    rt::rng().reset();
    rt::randomize(seed);
    paint_palette_strip_26();
}

void Form1::draw_text_strip() {
    canvas.font_size = 14;
    dolz = static_cast<double>(rt::to_windows1250(t).size());
    if (dolz == 0) return;
    // The pale band is drawn as one vertical line per x from 5 to dolz × 10 + 20, so three
    // characters span x 5 to 50.
    rt::for_loop(i, 5, dolz * 10 + 20, [&] { canvas.line(i, 520, i, 550, rt::rgb(250, 250, 150)); });
    canvas.fore_color = rt::rgb(0, 0, 255);
    canvas.current_x = 11;
    canvas.current_y = 523;
    canvas.print(t);
}

}  // namespace morvalo
