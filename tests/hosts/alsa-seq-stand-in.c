/* A stand-in for the kernel's ALSA sequencer, preloaded into Qtractor where
 * /dev/snd/seq does not exist (containers, virtual machines without sound
 * modules). Qtractor will not start its MIDI engine without a sequencer
 * client, although a MIDI track's instrument plug-in gets its notes straight
 * from the track (frame-stamped by the host's tempo map), never through the
 * sequencer. Every call that would talk to the kernel succeeds and does
 * nothing: no other client, no incoming event, a queue without a status (so
 * the drift correction that compares it with the audio clock stays idle).
 * The structure accessors (snd_seq_*_get_*, *_sizeof) stay alsa-lib's own.
 *
 *   cc -shared -fPIC -o libseq-stand-in.so alsa-seq-stand-in.c
 *   LD_PRELOAD=$PWD/libseq-stand-in.so qtractor ...
 */
#include <alsa/asoundlib.h>
#include <errno.h>
#include <poll.h>
#include <string.h>
#include <unistd.h>

/* Never dereferenced: only this file's functions receive it. */
static char handle_storage;
/* A pipe nobody writes to: Qtractor's input thread polls its read end. */
static int idle_pipe[2] = {-1, -1};

int snd_seq_open(snd_seq_t **handle, const char *name, int streams, int mode)
{
    (void) name, (void) streams, (void) mode;
    if (idle_pipe[0] < 0 && pipe(idle_pipe) != 0)
        return -errno;
    *handle = (snd_seq_t *) &handle_storage;
    return 0;
}

int snd_seq_close(snd_seq_t *seq) { (void) seq; return 0; }
int snd_seq_set_client_name(snd_seq_t *seq, const char *name) { (void) seq, (void) name; return 0; }
int snd_seq_client_id(snd_seq_t *seq) { (void) seq; return 128; }
int snd_seq_alloc_queue(snd_seq_t *seq) { (void) seq; return 0; }
int snd_seq_free_queue(snd_seq_t *seq, int q) { (void) seq, (void) q; return 0; }

int snd_seq_set_queue_timer(snd_seq_t *seq, int q, snd_seq_queue_timer_t *timer)
{
    (void) seq, (void) q, (void) timer;
    return 0;
}

int snd_seq_create_simple_port(snd_seq_t *seq, const char *name, unsigned int caps, unsigned int type)
{
    static int next_port = 0;
    (void) seq, (void) name, (void) caps, (void) type;
    return next_port++;
}

int snd_seq_delete_simple_port(snd_seq_t *seq, int port) { (void) seq, (void) port; return 0; }
int snd_seq_subscribe_port(snd_seq_t *seq, snd_seq_port_subscribe_t *sub) { (void) seq, (void) sub; return 0; }
int snd_seq_unsubscribe_port(snd_seq_t *seq, snd_seq_port_subscribe_t *sub) { (void) seq, (void) sub; return 0; }

int snd_seq_poll_descriptors_count(snd_seq_t *seq, short events) { (void) seq, (void) events; return 1; }

int snd_seq_poll_descriptors(snd_seq_t *seq, struct pollfd *pfds, unsigned int space, short events)
{
    (void) seq;
    if (space < 1)
        return 0;
    pfds[0].fd = idle_pipe[0];
    pfds[0].events = events;
    pfds[0].revents = 0;
    return 1;
}

int snd_seq_event_input(snd_seq_t *seq, snd_seq_event_t **ev)
{
    (void) seq;
    *ev = NULL;
    return -EAGAIN;
}

int snd_seq_event_input_pending(snd_seq_t *seq, int fetch) { (void) seq, (void) fetch; return 0; }
int snd_seq_event_output(snd_seq_t *seq, snd_seq_event_t *ev) { (void) seq, (void) ev; return 0; }
int snd_seq_event_output_direct(snd_seq_t *seq, snd_seq_event_t *ev) { (void) seq; return (int) sizeof *ev; }
int snd_seq_drain_output(snd_seq_t *seq) { (void) seq; return 0; }
int snd_seq_drop_input(snd_seq_t *seq) { (void) seq; return 0; }
int snd_seq_drop_output(snd_seq_t *seq) { (void) seq; return 0; }
int snd_seq_remove_events(snd_seq_t *seq, snd_seq_remove_events_t *info) { (void) seq, (void) info; return 0; }

int snd_seq_control_queue(snd_seq_t *seq, int q, int type, int value, snd_seq_event_t *ev)
{
    (void) seq, (void) q, (void) type, (void) value, (void) ev;
    return 0;
}

int snd_seq_get_queue_status(snd_seq_t *seq, int q, snd_seq_queue_status_t *status)
{
    (void) seq, (void) q, (void) status;
    return -ENOSYS;
}

int snd_seq_get_queue_tempo(snd_seq_t *seq, int q, snd_seq_queue_tempo_t *tempo)
{
    (void) seq, (void) q;
    memset(tempo, 0, snd_seq_queue_tempo_sizeof());
    return 0;
}

int snd_seq_set_queue_tempo(snd_seq_t *seq, int q, snd_seq_queue_tempo_t *tempo)
{
    (void) seq, (void) q, (void) tempo;
    return 0;
}

int snd_seq_get_port_info(snd_seq_t *seq, int port, snd_seq_port_info_t *info)
{
    (void) seq, (void) port;
    memset(info, 0, snd_seq_port_info_sizeof());
    return 0;
}

int snd_seq_set_port_info(snd_seq_t *seq, int port, snd_seq_port_info_t *info)
{
    (void) seq, (void) port, (void) info;
    return 0;
}

/* No other clients, ports or subscriptions. */
int snd_seq_get_any_client_info(snd_seq_t *seq, int client, snd_seq_client_info_t *info)
{
    (void) seq, (void) client, (void) info;
    return -ENOENT;
}

int snd_seq_get_any_port_info(snd_seq_t *seq, int client, int port, snd_seq_port_info_t *info)
{
    (void) seq, (void) client, (void) port, (void) info;
    return -ENOENT;
}

int snd_seq_query_next_client(snd_seq_t *seq, snd_seq_client_info_t *info) { (void) seq, (void) info; return -ENOENT; }
int snd_seq_query_next_port(snd_seq_t *seq, snd_seq_port_info_t *info) { (void) seq, (void) info; return -ENOENT; }

int snd_seq_query_port_subscribers(snd_seq_t *seq, snd_seq_query_subscribe_t *subs)
{
    (void) seq, (void) subs;
    return -ENOENT;
}
