/*
 * Refuses playing calls on a desktop opened only to describe, by throwing TaviloError.
 */
#include "input/gnome/gnome_layout.h"

#include "base/tavilo_error.h"

namespace tavilo {

void GnomeLayout::NotToPlay() {
  throw TaviloError("the GNOME desktop was opened to describe the screen, not to play",
                    ErrorKind::Desktop);
}

}  // namespace tavilo
