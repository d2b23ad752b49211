#include "common.h"

#include <memory>
#include <vector>

#include "system/util.h"
#include "world/entity.h"
#include "world/quadtree.h"
#include "world/world.h"

enum
{
	QT_NODE_SELF = -1,
	QT_TOP_LEFT,
	QT_TOP_RIGHT,
	QT_BOTTOM_LEFT,
	QT_BOTTOM_RIGHT
};

// One query buffer for each depth of nested queries; a buffer grows in steps
// of eight and is kept, so later queries reuse it.
struct CandidateBuffer
{
	Entity **ents;
	int capacity;
	int count;

	// The buffers outlive every world: the last ones go at exit.
	~CandidateBuffer() { free(ents); }
};

static std::vector<std::unique_ptr<CandidateBuffer>> candidateBuffers;
static int queryDepth;

static Entity **allocSlots(int n)
{
	Entity **slots = (Entity **)calloc((size_t)n, sizeof(Entity *));

	if (slots == NULL)
	{
		fatalCritical("Failed to allocate %d quadtree slots", n);
	}

	return slots;
}

static Entity **growSlots(Entity **slots, int oldCapacity, int newCapacity)
{
	return (Entity **)resize(slots, (int)sizeof(Entity *) * oldCapacity, (int)sizeof(Entity *) * newCapacity);
}

static void initNode(Quadtree *node, int depth, int x, int y, int w, int h)
{
	node->depth = depth;
	node->x = x;
	node->y = y;
	node->w = w;
	node->h = h;
	node->capacity = QT_INITIAL_CAPACITY;
	node->ents = allocSlots(node->capacity);
	node->numEnts = 0;
	node->addedTo = 0;

	if (depth < QT_MAX_DEPTH)
	{
		int hw = w / 2;
		int hh = h / 2;

		for (int i = 0; i < 4; i++)
		{
			node->node[i] = (Quadtree *)calloc(1, sizeof(Quadtree));

			if (node->node[i] == NULL)
			{
				fatalCritical("Failed to allocate a quadtree node");
			}
		}

		initNode(node->node[QT_TOP_LEFT], depth + 1, x, y, hw, hh);
		initNode(node->node[QT_TOP_RIGHT], depth + 1, x + hw, y, hw, hh);
		initNode(node->node[QT_BOTTOM_LEFT], depth + 1, x, y + hh, hw, hh);
		initNode(node->node[QT_BOTTOM_RIGHT], depth + 1, x + hw, y + hh, hw, hh);
	}
}

static CandidateBuffer *getCandidateBuffer(int depth)
{
	while ((int)candidateBuffers.size() <= depth)
	{
		std::unique_ptr<CandidateBuffer> buffer(new CandidateBuffer());

		buffer->capacity = QT_INITIAL_CAPACITY;
		buffer->ents = allocSlots(buffer->capacity);
		buffer->count = 0;

		candidateBuffers.push_back(std::move(buffer));
	}

	return candidateBuffers[(size_t)depth].get();
}

void initQuadtree(Quadtree *root)
{
	if (root->ents != NULL)
	{
		destroyQuadtree(root);
	}

	memset(root, 0, sizeof(Quadtree));

	initNode(root, 0, 0, 0, MAP_PIXEL_WIDTH, MAP_PIXEL_HEIGHT);

	getCandidateBuffer(0);
}

static void destroyNode(Quadtree *node)
{
	for (int i = 0; i < 4; i++)
	{
		if (node->node[i] != NULL)
		{
			destroyNode(node->node[i]);
			free(node->node[i]);
			node->node[i] = NULL;
		}
	}

	for (int i = 0; i < node->capacity; i++)
	{
		// The entities may outlive the tree (the world frees them afterwards).
		if (node->ents[i] != NULL && node->ents[i]->quadtreeNode == node)
		{
			node->ents[i]->quadtreeNode = NULL;
		}
	}

	free(node->ents);
	node->ents = NULL;
	node->capacity = 0;
	node->numEnts = 0;
	node->addedTo = 0;
}

void destroyQuadtree(Quadtree *root)
{
	destroyNode(root);

	// Buffers still in use by a running query are kept.
	while ((int)candidateBuffers.size() > queryDepth && !candidateBuffers.empty())
	{
		candidateBuffers.pop_back();
	}
}

// Which child holds the rectangle strictly, or QT_NODE_SELF when it crosses
// or touches a middle line.
static int getQuadrant(const Quadtree *node, int x, int y, int w, int h)
{
	int mx = node->x + node->w / 2;
	int my = node->y + node->h / 2;
	int above = y + h < my;
	int below = y > my;
	int left = x + w < mx;
	int right = x > mx;

	if (above && left)
	{
		return QT_TOP_LEFT;
	}

	if (above && right)
	{
		return QT_TOP_RIGHT;
	}

	if (below && left)
	{
		return QT_BOTTOM_LEFT;
	}

	if (below && right)
	{
		return QT_BOTTOM_RIGHT;
	}

	return QT_NODE_SELF;
}

static void takeOut(Entity *e, Quadtree *node)
{
	int n = node->numEnts;
	int i, j, slot = e->quadtreeSlot;

	if (e->quadtreeNode == node && slot >= 0 && slot < n && node->ents[slot] == e)
	{
		// The last entry takes its place: the entries still held come first,
		// in an order that is not kept.
		node->ents[slot] = node->ents[n - 1];
		node->ents[slot]->quadtreeSlot = slot;
		node->ents[n - 1] = NULL;
		node->numEnts--;
	}
	else
	{
		for (i = 0; i < node->capacity; i++)
		{
			if (node->ents[i] == e)
			{
				node->ents[i] = NULL;
				node->numEnts--;
			}
		}

		for (i = 0, j = 0; i < n && i < node->capacity; i++)
		{
			if (node->ents[i] != NULL)
			{
				node->ents[i]->quadtreeSlot = j;
				node->ents[j++] = node->ents[i];
			}
		}

		while (j < n && j < node->capacity)
		{
			node->ents[j++] = NULL;
		}
	}

	if (node->numEnts <= 0)
	{
		node->numEnts = 0;
		node->addedTo = 0;

		if (node->node[0] != NULL)
		{
			for (i = 0; i < 4; i++)
			{
				if (node->node[i]->addedTo)
				{
					node->addedTo = 1;
				}
			}
		}
	}

	if (e->quadtreeNode == node)
	{
		e->quadtreeNode = NULL;
	}
}

void addToQuadtree(Entity *e, Quadtree *root)
{
	Quadtree *node = root;
	int x = (int)e->x;
	int y = (int)e->y;
	int quadrant;

	if (root->ents == NULL)
	{
		return;
	}

	if (e->quadtreeNode != NULL)
	{
		takeOut(e, e->quadtreeNode);
	}

	node->addedTo = 1;

	while (node->node[0] != NULL && (quadrant = getQuadrant(node, x, y, e->w, e->h)) != QT_NODE_SELF)
	{
		node = node->node[quadrant];
		node->addedTo = 1;
	}

	if (node->numEnts == node->capacity)
	{
		int newCapacity = node->capacity + QT_INITIAL_CAPACITY;

		LOG_DEBUG("Resizing QT node: %d -> %d", node->capacity, newCapacity);

		node->ents = growSlots(node->ents, node->capacity, newCapacity);
		node->capacity = newCapacity;
	}

	e->quadtreeSlot = node->numEnts;
	node->ents[node->numEnts++] = e;

	e->quadtreeNode = node;
}

void removeFromQuadtree(Entity *e, Quadtree *root)
{
	if (e->quadtreeNode != NULL)
	{
		takeOut(e, e->quadtreeNode);
	}
}

// Appends a node's entries at once. The buffer grows in the same steps of
// eight as it would one entry at a time, so a free slot always follows the
// last entry.
static void appendCandidates(CandidateBuffer *buffer, Entity **ents, int n)
{
	if (n <= 0)
	{
		return;
	}

	while (buffer->count + n >= buffer->capacity)
	{
		int newCapacity = buffer->capacity + QT_INITIAL_CAPACITY;

		LOG_DEBUG("Resizing candidates: %d -> %d", buffer->capacity, newCapacity);

		buffer->ents = growSlots(buffer->ents, buffer->capacity, newCapacity);
		buffer->capacity = newCapacity;
	}

	memcpy(buffer->ents + buffer->count, ents, sizeof(Entity *) * (size_t)n);

	buffer->count += n;
}

static void collect(const Quadtree *node, CandidateBuffer *buffer, int x, int y, int w, int h)
{
	if (!node->addedTo)
	{
		return;
	}

	if (node->node[0] != NULL)
	{
		int quadrant = getQuadrant(node, x, y, w, h);

		if (quadrant != QT_NODE_SELF)
		{
			collect(node->node[quadrant], buffer, x, y, w, h);
		}
		else
		{
			for (int i = 0; i < 4; i++)
			{
				collect(node->node[i], buffer, x, y, w, h);
			}
		}
	}

	appendCandidates(buffer, node->ents, node->numEnts);
}

Candidates::Candidates(int x, int y, int w, int h)
{
	CandidateBuffer *buffer;
	int previous;

	depth = queryDepth++;

	buffer = getCandidateBuffer(depth);

	previous = buffer->count;
	buffer->count = 0;

	if (world.quadtree.ents != NULL)
	{
		collect(&world.quadtree, buffer, x, y, w, h);
	}

	// The buffer is left empty beyond the new entries: only what the last
	// query left there needs clearing.
	if (previous > buffer->count)
	{
		memset(buffer->ents + buffer->count, 0, sizeof(Entity *) * (size_t)(previous - buffer->count));
	}

	buffer->ents[buffer->count] = NULL;

	ents = buffer->ents;
	count = buffer->count;
}

Candidates::~Candidates()
{
	queryDepth--;
}

Candidates getAllEntsWithin(int x, int y, int w, int h)
{
	return Candidates(x, y, w, h);
}

int getCandidatesCapacity(int depth)
{
	return depth < (int)candidateBuffers.size() ? candidateBuffers[(size_t)depth]->capacity : 0;
}
