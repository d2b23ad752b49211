// The spatial index of a world's entities: a complete tree of five levels
// over the 12800 by 12800 pixel map.
#pragma once

struct Entity;

#define QT_MAX_DEPTH 4
#define QT_INITIAL_CAPACITY 8

struct Quadtree
{
	int depth;
	int x, y;
	int w, h;
	Entity **ents;
	int capacity;
	int numEnts;
	int addedTo;
	Quadtree *node[4];
};

void initQuadtree(Quadtree *root);
void destroyQuadtree(Quadtree *root);

// Stores e in the deepest node whose quadrant holds its rectangle. An entity
// that is already stored is moved, so it is never in the tree twice.
void addToQuadtree(Entity *e, Quadtree *root);
// Takes e out of the node it was stored in, wherever it has moved since.
void removeFromQuadtree(Entity *e, Quadtree *root);

// The entities that may overlap a rectangle, deepest nodes first. Each
// result has a buffer of its own for as long as it lives, so a caller can
// query again (or call code that does) while it walks its candidates:
//
//	for (Entity *e : getAllEntsWithin(x, y, w, h)) ...
//
// The buffers are reused, so steady play allocates nothing here.
class Candidates
{
  public:
	Candidates(int x, int y, int w, int h);
	~Candidates();

	Candidates(const Candidates &) = delete;
	Candidates &operator=(const Candidates &) = delete;

	Entity **begin(void) const { return ents; }
	Entity **end(void) const { return ents + count; }
	int size(void) const { return count; }
	// The entry at i; the entry at size() is null.
	Entity *operator[](int i) const { return ents[i]; }
	// The null-ended list.
	Entity **list(void) const { return ents; }

  private:
	Entity **ents;
	int count;
	int depth;
};

Candidates getAllEntsWithin(int x, int y, int w, int h);

// Capacity of the query buffer at one nesting depth (0 for the outermost).
int getCandidatesCapacity(int depth);
