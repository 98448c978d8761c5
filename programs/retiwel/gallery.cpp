#include "programs/retiwel/retiwel.h"

namespace retiwel {

// Our own rows: painters' path names as the galleries spell them, and how many
// pictures each numbers from 1. Rows 40-41 are on the second gallery, row 42 on
// its host-prefixed form.
const GalleryRow kGallery[kGalleryRows] = {
    {1, "aldrevan", 120}, {1, "bervoni", 45},   {1, "cadmelo", 200},  {1, "dravik", 88},
    {1, "elvaren", 10},   {1, "fenorin", 260},  {1, "galmeri", 73},   {1, "hestrani", 150},
    {1, "ilvaro", 34},    {1, "jastremi", 99},  {1, "kelvano", 180},  {1, "lorvisa", 61},
    {1, "mendoral", 27},  {1, "norvella", 240}, {1, "ostrani", 55},   {1, "pelmaro", 130},
    {1, "quirano", 19},   {1, "rastovel", 210}, {1, "selvarin", 77},  {1, "tormeli", 145},
    {1, "ulvenar", 38},   {1, "varenti", 166},  {1, "welmora", 92},   {1, "xandrel", 12},
    {1, "yorveni", 58},   {1, "zelmani", 230},  {1, "amberol", 104},  {1, "brelvoni", 71},
    {1, "corvani", 190},  {1, "delmiro", 24},   {1, "estravel", 137}, {1, "fornelli", 83},
    {1, "gravosi", 49},   {1, "halvreni", 255}, {1, "ismelda", 16},   {1, "jorvani", 112},
    {1, "karelmo", 64},   {1, "lindravo", 175}, {1, "morvesti", 31},  {2, "nalvero", 140},
    {2, "orvanti", 52},   {3, "pristavel", 96}, {1, "ruvelani", 205}, {1, "stelmaro", 43},
};

}  // namespace retiwel
