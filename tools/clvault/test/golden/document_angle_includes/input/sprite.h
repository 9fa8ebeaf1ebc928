#include <lib/texture.h>
#include <vector>
class Sprite {
public:
    /** The texture drawn. */
    const Texture* texture() const;
};
