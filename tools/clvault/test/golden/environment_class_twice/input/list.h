/* Derives List from Base without including the header that declares Base. */
class List : public Base {
public:
    int count;
};
