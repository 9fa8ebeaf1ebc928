/* Holds a width; Sprite::texture() returns a pointer to this class. */
class Texture {
public:
    int width;
};
