// A host header, refused in game code: the game reaches the system only through the handheld API of platform/.
#ifdef MINDSPRINT_HOST_PRELUDE
#include_next <sys/types.h>
#else
#error "host header <sys/types.h> in game code: use the handheld API of platform/"
#endif
