// A host header, refused in game code: the game reaches the system only through the handheld API of platform/.
#ifdef MINDSPRINT_HOST_PRELUDE
#include_next <unistd.h>
#else
#error "host header <unistd.h> in game code: use the handheld API of platform/"
#endif
